#include "program/mainloop.h"

#include "console/backend.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/mouse.h"
#include "documents/document.h"
#include "documents/documentload.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/keyreader.h"
#include "editor/keytokens.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "editor/printing.h"
#include "files/dialogs.h"
#include "files/workdir.h"
#include "program/message.h"
#include "program/savedocument.h"
#include "rules/rulesrecord.h"
#include "rules/rulessummary.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"
#include "screen/stop.h"
#include "screen/title.h"

namespace {

// 79 characters each, from column 1 of row 1.
const std::string_view kMenuDirty =
    " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN";
const std::string_view kMenuClean =
    " <F3> MODIFIER                                                        <ESC> FIN";

// The document is in the edit buffer rather than the text store while the
// editor runs.
bool Editing = false;

void FullWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

void StartUp() {
  ResetProgramState();
  WorkDir = "";
  PrinterOpen();
  Doc.records.Clear();
  MouseStartup();
  Doc.store.LineCount = 0;
  FullWindow();
  ClearWindow();
  IntroAnimation();
  TitleScreen("CREATION");
  Delay(1500);
}

// The outer frame and the header of the open dialog's screen.
void DrawChoosingScreen() {
  SetTextColour(15);
  SetBackground(1);
  FullWindow();
  ClearWindow();
  DrawFrame(2, 1, 22, 78, false, "");
  SetTextColour(1);
  SetBackground(7);
  GoTo(1, 1);
  ClearToEndOfLine();
  WriteText(" LACUNIER");
  GoTo(1, 25);
  ClearToEndOfLine();
}

// Looks the chosen name up as typed, then with the extensions a document may
// have, where the dialog looked it up; false when nothing exists and the
// teacher declines a new text.
bool ResolveName(Str255& chosen) {
  const Str255 typed = chosen;
  Doc.isNewText = !FileExists(chosen);
  // Only the name itself may carry the extension: "..\FABLE" has none.
  const std::string_view name = typed.view().substr(typed.view().find_last_of("\\:") + 1);
  if (name.find('.') == std::string_view::npos) {
    for (std::string_view ext : {".LXX", ".LXD", ".LXO"}) {
      if (!Doc.isNewText) break;
      chosen = typed.view() + ext;
      Doc.isNewText = !FileExists(chosen);
    }
    // A new document from a bare name is named with ".LXD".
    if (Doc.isNewText) chosen = typed.view() + ".LXD";
  }
  if (!Doc.isNewText) return true;
  // The question keeps to its row, from column 2 to 79 (a character in the
  // last cell would scroll the screen): a longer name shows its end, which
  // holds its extension.
  constexpr std::size_t kShownName = 78 - 22 - 6;
  const std::string_view shown = typed.view();
  return AskYesNo(Cp437("Créer nouveau texte : ") +
                  (shown.size() <= kShownName ? std::string(shown)
                                              : "..." + std::string(shown.substr(shown.size() - (kShownName - 3)))) +
                  " O/N ?");
}

// Gives the document the folder of the chosen name (a typed folder counts
// from the dialog's) and keeps the name alone, which the exercise header,
// the save dialogs and the text's key use. False when there is no name
// after the folder, or the folder cannot be held whole (the teacher has
// been told).
bool PlaceDocument(const Str255& chosen) {
  PathParts parts = SplitPath(ExpandPath(ChosenPath(chosen)));
  // A new text gets the 8.3 form of the name it was asked for, the name its
  // file will have (a longer one would be cut here, its extension first).
  Doc.openName = Doc.isNewText ? To83Name(parts.name + parts.ext) : parts.name + parts.ext;
  if (Doc.openName.empty() || parts.dir.size() > Str255::kMax) {
    ShowMessage(kMessageNotFound);
    return false;
  }
  Doc.dir = parts.dir;
  Doc.textName = Doc.openName;
  return true;
}

// Reads the document page by page into the text store; false when it could
// not be read (the teacher has been told).
bool LoadDocument() {
  if (!LoadDocumentPages()) return false;
  Doc.textChanged = false;
  Doc.marksChanged = false;
  SetTextColour(15);
  SetBackground(1);
  FullWindow();
  ClearWindow();
  if (Doc.exerciseName.empty()) {
    Doc.title = " " + Doc.textName.view() + " ";
  } else {
    Doc.title = " " + Doc.exerciseName.view() + " (" + Doc.textName.view() + ") ";
  }
  return true;
}

void EditPass() {
  SetTextColour(7);
  SetBackground(1);
  DrawFrame(2, 1, 22, 78, false, Doc.title);
  // A word list taken from another folder moves neither the document nor
  // the folder that the save dialogs and the next document start from.
  const Str255 dialogDir = WorkDir;
  Editing = true;
  EditTextStore(Doc.textChanged, Doc.marksChanged, ProgramServices());
  Editing = false;
  WorkDir = dialogDir;
  SaveTextArea();
}

// The menu after each edit pass; returns when the document is left.
void RunMenu() {
  for (;;) {
    RestoreTextArea();
    SetTextColour(1);
    SetBackground(7);
    FullWindow();
    GoTo(1, 1);
    ClearToEndOfLine();
    WriteText(DocumentDirty() ? kMenuDirty : kMenuClean);
    GoTo(1, 25);
    ClearToEndOfLine();
    KeyToken token = ReadKeyToken("", key::MenuKeys);
    if (token == key::Esc) {
      if (DocumentDirty() && !AskYesNo("Abandonner les modifications (O/N) ? ")) continue;
      return;
    }
    // A click on "<F2> ENREGISTER" is in the editor's F10 zone (keytokens.h).
    if (token == key::F2 || token == key::F10) {
      SaveDocument();
      continue;
    }
    EditPass();
  }
}

}  // namespace

void ResetProgramState() {
  ClearDocument();
  ClearEditSession();
  WorkDir.clear();
  Doc.open = false;
  Editing = false;
  ResetPointerState();
  ResetScreenArea();
}

bool LoadDocumentPages() { return TellLoad(ReadDocumentPages()); }

void ShowDocumentRules() { ShowRules(Doc.rules, ReadRulesSettingsAndTell); }

EditorServices& ProgramServices() {
  struct Services final : EditorServices {
    void ShowRules() override { ShowDocumentRules(); }
    void MarkFromWordList() override { ::MarkFromWordList(); }
    void PrintText() override { PrintAndReport(); }
  };
  static Services services;
  return services;
}


void PrintAndReport() {
  if (PrintText()) return;
  // The message covers the middle of the editor's frame: it is put back as
  // it was, and the editor goes on where it was.
  const uint8_t attribute = TextAttribute();
  SaveTextArea();
  ShowMessage(kMessageCannotPrint);
  RestoreTextArea();
  FullWindow();
  SetTextAttribute(attribute);
}

bool AskYesNo(std::string_view prompt) {
  SetTextColour(0);
  SetBackground(7);
  FullWindow();
  GoTo(2, 25);
  WriteText(prompt);
  char answer = 0;
  while (answer != 'O' && answer != 'N') {
    // An extended key is no answer, nor its scan code (End is 79, "O").
    const uint8_t k = ReadWholeKey();
    if (k == 0) continue;
    answer = static_cast<char>(k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k);
  }
  GoTo(1, 25);
  ClearToEndOfLine();
  return answer == 'O';
}

namespace {

enum class CopyOutcome { Written, FolderRefused };

// Writes the copy as NAME_n.LXO and NAME_n.LXE in folder dir, n the first
// number whose two names nobody has. Each name is taken before it is
// written, so that two programs stopped at the same moment never write over
// each other's copy.
CopyOutcome WriteEmergencyCopyIn(std::string_view dir, std::string_view name) {
  for (int n = 1; n <= 99; ++n) {
    std::string suffix = "_" + std::to_string(n);
    std::string stem = std::string(name.substr(0, 8 - suffix.size())) + suffix;
    std::string text = stem + ".LXO";
    std::string exercise = stem + ".LXE";
    const std::string textPath = std::string(dir) + text;
    const std::string exercisePath = std::string(dir) + exercise;
    int taken = FileReserve(textPath);
    if (taken == kDosFileExists) continue;
    if (taken != kDosOk) return CopyOutcome::FolderRefused;
    taken = FileReserve(exercisePath);
    if (taken != kDosOk) {
      FileErase(textPath);
      if (taken == kDosFileExists) continue;
      return CopyOutcome::FolderRefused;
    }
    // The header of the exercise names the copy of the text, and the copy is
    // scrambled with its own name, so both load back as they are.
    Doc.textName = text;
    if (WriteTextFile(textPath, text) && WriteExerciseFile(exercisePath)) return CopyOutcome::Written;
    FileErase(textPath);
    FileErase(exercisePath);
    return CopyOutcome::FolderRefused;
  }
  return CopyOutcome::FolderRefused;
}

}  // namespace

void SaveEmergencyCopy() {
  if (!WorkUnsaved()) return;
  if (Editing) {
    FinishEditBuffer();
    SplitEditBuffer();
  }
  // A copy: writing a copy renames the text, and a refused folder is
  // followed by another try under the same name.
  std::string name(Doc.textName.view().substr(0, Doc.textName.view().find('.')));
  if (name.empty()) name = "SECOURS";
  const std::string folder(Doc.dir.view());
  // The document's folder first; when it cannot be written (read-only,
  // removed, full), the folder the program was started in, then the home
  // folder.
  if (WriteEmergencyCopyIn(folder, name) == CopyOutcome::Written) return;
  if (ExpandPath(folder) != ExpandPath("") && WriteEmergencyCopyIn("", name) == CopyOutcome::Written) return;
  if (MoveDriveToHome()) WriteEmergencyCopyIn("", name);
}

void RunLacunier() {
  SetHangupHandler(SaveEmergencyCopy);
  StartUp();
  for (;;) {
    DrawChoosingScreen();
    Doc.openName = "";
    Doc.exerciseName = "";
    Str255 name;
    if (!OpenDialog("lx*", "Charger", "FICHIER", name)) StopProgram();
    Doc.rules.initialDisplay = true;
    RulesAttached = false;
    Doc.store.LineCount = 0;
    Doc.records.Clear();
    if (!ResolveName(name) || !PlaceDocument(name) || !LoadDocument()) continue;
    Doc.open = true;
    EditPass();
    RunMenu();
    Doc.open = false;
  }
}
