#include "program/message.h"

#include "console/console.h"
#include "console/mouse.h"
#include "documents/document.h"
#include "rules/rulesrecord.h"
#include "screen/screenarea.h"
#include "screen/stop.h"

namespace {

// A message about the file `name`: its sentence on the first row, the way
// out on the second.
void WriteFileMessage(std::string_view name, std::string_view what) {
  GoTo(24, 1);
  WriteText("FICHIER \"");
  WriteText(name);
  WriteText("\"");
  WriteText(what);
  GoTo(22, 2);
  WriteText("FRAPPER UNE TOUCHE (QUITTER : <ESC>)");
}

int MessageOf(ReadError error) {
  return error == ReadError::NotFound ? kMessageNotFound : kMessageUnreadable;
}

// Refuses a file that does not carry its own name, and ends the program.
[[noreturn]] void RefuseFile() {
  ClearWindow();
  WriteLine("Fichier incorrect");
  ReadConsoleLine();
  StopProgram();
}

}  // namespace

void AwaitKeyAfterMessage(int kind) {
  if (ReadWholeKey() == 27 && EscapeStops(kind)) StopProgram();
}

bool EscapeStops(int kind) {
  // Only a document that could not be loaded offers to quit; a failed save
  // or print, or missing rules, happen to a document that is still there.
  // Whatever the message, ESC never throws away unsaved work.
  return (kind == kMessageNotFound || kind == kMessageUnreadable) && !WorkUnsaved();
}

void ShowMessage(int kind) { ShowFileMessage(kind, Doc.openName); }

void ShowFileMessage(int kind, std::string_view name) {
  SetWindow(1, 14, 80, 15);
  SetBackground(7);
  ClearWindow();
  SetTextColour(8);
  switch (kind) {
    case kMessageNotFound:
      WriteFileMessage(name, " NON TROUVE. ");
      break;
    case kMessageNoRules:
      WriteText("                 FICHIER DE REGLES ABSENT.    Frapper <ESC>");
      break;
    case kMessageCannotSave:
      WriteText("                           SAUVEGARDE IMPOSSIBLE");
      break;
    case kMessageUnreadable:
      WriteFileMessage(name, " ILLISIBLE. ");
      break;
    case kMessageCannotPrint:
      WriteText("                           IMPRESSION IMPOSSIBLE.");
      break;
    default:
      break;
  }
  SetTextColour(15);
  while (!KeyWaiting() && !LeftButtonDown()) {
  }
  // A click never stops the program. A key is taken whole, so an extended
  // key is never ESC and its scan code is not left for the screen below.
  if (KeyWaiting()) {
    if (ReadWholeKey() == 27 && EscapeStops(kind)) StopProgram();
    return;
  }
  // The click is over only when the button is up: the next screen must not
  // take the same press for a click of its own.
  while (LeftButtonDown()) {
  }
}

bool TellLoad(const LoadResult& load) {
  if (load.records) {
    ShowFileMessage(MessageOf(load.records.error), load.records.name);
    AwaitKeyAfterMessage(MessageOf(load.records.error));
  }
  if (load.ok()) return true;
  if (load.failure.error == ReadError::WrongFile) RefuseFile();
  ShowFileMessage(MessageOf(load.failure.error), load.failure.name);
  return false;
}

void ReadRulesSettingsAndTell() {
  if (!ReadRulesSettings()) ShowMessage(kMessageNoRules);
}
