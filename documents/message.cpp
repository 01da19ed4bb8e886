#include "documents/message.h"

#include "console/console.h"
#include "console/mouse.h"
#include "documents/document.h"
#include "documents/mainloop.h"
#include "screen/screenarea.h"
#include "screen/stop.h"

namespace {

// A message about the file OpenName: its sentence on the first row, the
// way out on the second.
void WriteFileMessage(std::string_view what) {
  GoTo(24, 1);
  WriteText("FICHIER \"");
  WriteText(OpenName.view());
  WriteText("\"");
  WriteText(what);
  GoTo(22, 2);
  WriteText("FRAPPER UNE TOUCHE (QUITTER : <ESC>)");
}

}  // namespace

MessageReceiver ReceiveMessage = nullptr;

void AwaitKeyAfterMessage(int kind) {
  if (ReceiveMessage == nullptr && ReadWholeKey() == 27 && EscapeStops(kind)) StopProgram();
}

bool EscapeStops(int kind) {
  // Only a document that could not be loaded offers to quit; a failed save
  // or print, or missing rules, happen to a document that is still there.
  // Whatever the message, ESC never throws away unsaved work.
  return (kind == kMessageNotFound || kind == kMessageUnreadable) && !WorkUnsaved();
}

void ShowMessage(int kind) {
  if (ReceiveMessage != nullptr) {
    ReceiveMessage(kind);
    return;
  }
  SetWindow(1, 14, 80, 15);
  SetBackground(7);
  ClearWindow();
  SetTextColour(8);
  switch (kind) {
    case kMessageNotFound:
      WriteFileMessage(" NON TROUVE. ");
      break;
    case kMessageNoRules:
      WriteText("                 FICHIER DE REGLES ABSENT.    Frapper <ESC>");
      break;
    case kMessageCannotSave:
      WriteText("                           SAUVEGARDE IMPOSSIBLE");
      break;
    case kMessageUnreadable:
      WriteFileMessage(" ILLISIBLE. ");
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
