#include "documents/mainloop.h"

#include "console/console.h"
#include "console/backend.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/mouse.h"
#include "console/screenarea.h"
#include "console/title.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/savedocument.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "editor/printing.h"
#include "editor/keyreader.h"
#include "files/dialogs.h"
#include "files/workdir.h"
#include "rules/rulesrecord.h"
#include "rules/rulessummary.h"

namespace {

// 79 characters each, from column 1 of row 1.
const std::string_view kMenuDirty =
    " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN";
const std::string_view kMenuClean =
    " <F3> MODIFIER                                                        <ESC> FIN";

// A document is in memory (loaded, not yet left), and it is in the edit
// buffer rather than the text store while the editor runs.
bool DocumentOpen = false;
bool Editing = false;

void FullWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

void StartUp() {
  ResetProgramState();
  MarkFromWordListHook = MarkFromWordList;
  PrintTextHook = PrintText;
  ShowRulesHook = ShowRules;
  WorkDir = "";
  PrinterOpen();
  SetCtrlBreakCheck(false);
  if (FreeMemory() <= 4) ExitProgram(0);
  ClearRecordTable();
  MouseStartup();
  TextStore.LineCount = 0;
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
// have; false when nothing exists and the teacher declines a new text.
bool ResolveName() {
  TextName = OpenName;
  IsNewText = !FileExists(OpenName);
  if (!TextName.contains('.')) {
    for (std::string_view ext : {".LXX", ".LXD", ".LXO"}) {
      if (!IsNewText) break;
      OpenName = TextName.view() + ext;
      IsNewText = !FileExists(OpenName);
    }
    // A new document from a bare name is named with ".LXD".
    if (IsNewText) OpenName = TextName.view() + ".LXD";
  }
  if (IsNewText &&
      !AskYesNo(Cp437("Créer nouveau texte : ") + TextName.view() + " O/N ?"))
    return false;
  TextName = OpenName;
  return true;
}

// Reads the document page by page into the text store; false when it could
// not be read (the teacher has been told).
bool LoadDocument() {
  if (!ReadDocumentPages()) return false;
  TextChanged = false;
  MarksChanged = false;
  SetTextColour(15);
  SetBackground(1);
  FullWindow();
  ClearWindow();
  if (ExerciseName.empty()) {
    DocumentTitle = " " + TextName.view() + " ";
  } else {
    DocumentTitle = " " + ExerciseName.view() + " (" + TextName.view() + ") ";
  }
  return true;
}

void EditPass() {
  SetTextColour(7);
  SetBackground(1);
  DrawFrame(2, 1, 22, 78, false, DocumentTitle);
  Editing = true;
  EditTextStore(TextChanged, MarksChanged);
  Editing = false;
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
    KeyToken token = ReadKeyToken("", "$ESC$F2$$F3");
    if (token == "$ESC") {
      if (DocumentDirty() && !AskYesNo("Abandonner les modifications (O/N) ? ")) continue;
      return;
    }
    if (token == "$F2" || token == "$F10") {
      SaveDocument();
      continue;
    }
    EditPass();
  }
}

}  // namespace

void ResetProgramState() {
  TextStore = TextStoreRecord();
  ClearPageGrid();
  ClearRecordTable();
  OpenName.clear();
  TextName.clear();
  ExerciseName.clear();
  IsNewText = false;
  DocumentTitle.clear();
  TextChanged = false;
  MarksChanged = false;
  lastPage = 0;
  WorkDir.clear();
  ExerciseRules = RulesRecord();
  rulesCode.clear();
  RulesLoaded = false;
  RulesAttached = false;
  EditBuffer = EditBufferRecord();
  Clipboard = ClipboardRecord();
  FrameTitle.clear();
  ExerciseMode = false;
  InvertFlag = false;
  DocumentOpen = false;
  Editing = false;
}

bool ReadDocumentPages() {
  int page = 1;
  lastPage = 0;
  do {
    ClearPageGrid();
    if (!IsNewText) {
      if (!OpenDocumentFile(page == 1)) return false;
      TextName = OpenName;
      bool read = ReadPage(page);
      CloseDocumentFile();
      if (!read) return false;
      ApplyMarkRecords(page);
    }
    BuildPageLines(page);
    ++page;
    TextStore.LineCount += kPageLines;
  } while (page <= lastPage);
  return true;
}

bool DocumentDirty() { return TextChanged || MarksChanged || RulesAttached; }

bool AskYesNo(std::string_view prompt) {
  SetTextColour(0);
  SetBackground(7);
  FullWindow();
  GoTo(2, 25);
  WriteText(prompt);
  char answer = 0;
  while (answer != 'O' && answer != 'N') {
    uint8_t k = ReadKey();
    // An extended key's scan code is no answer (End is 79, "O").
    if (k == 0) {
      ReadKey();
      continue;
    }
    answer = static_cast<char>(k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k);
  }
  GoTo(1, 25);
  ClearToEndOfLine();
  return answer == 'O';
}

void SaveEmergencyCopy() {
  if (!DocumentOpen || !DocumentDirty()) return;
  if (Editing) {
    FinishEditBuffer();
    SplitEditBuffer();
  }
  std::string_view name = TextName.view().substr(0, TextName.view().find('.'));
  if (name.empty()) name = "SECOURS";
  for (int n = 1; n <= 99; ++n) {
    std::string suffix = "_" + std::to_string(n);
    std::string stem = std::string(name.substr(0, 8 - suffix.size())) + suffix;
    std::string text = stem + ".LXO";
    std::string exercise = stem + ".LXE";
    if (FileExists(text) || FileExists(exercise)) continue;
    // The header of the exercise names the copy of the text, and the copy is
    // scrambled with its own name, so both load back as they are.
    TextName = text;
    WriteTextFile(WorkDir.view() + text, text);
    WriteExerciseFile(WorkDir.view() + exercise);
    return;
  }
}

void RunLacunier() {
  SetHangupHandler(SaveEmergencyCopy);
  StartUp();
  for (;;) {
    DrawChoosingScreen();
    OpenName = "";
    ExerciseName = "";
    Str255 name;
    if (!OpenDialog("lx*", "Charger", "FICHIER", name)) StopProgram();
    OpenName = name;
    ExerciseRules.initialDisplay = true;
    RulesAttached = false;
    TextStore.LineCount = 0;
    ClearRecordTable();
    if (!ResolveName()) continue;
    if (!LoadDocument()) continue;
    DocumentOpen = true;
    EditPass();
    RunMenu();
    DocumentOpen = false;
  }
}
