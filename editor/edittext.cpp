#include "editor/edittext.h"

#include <algorithm>

#include "console/console.h"
#include "console/mouse.h"
#include "console/screenarea.h"
#include "editor/cursormove.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/keyreader.h"
#include "editor/marking.h"

bool InsertMode = true;

const std::string_view DefaultAllowedChars{
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "\x85\x83\x84\x82\x8A\x88\x89\x8C\x8B\x93\x94\x97\x96\x81\x87\xE1\xA0\xA1\xA2\xA3\xA4\xA5\x8E"
    "\x99\x9A"
    ".;,:!?\"' "
    "\xA8\xAD\xAE\xAF"
    "#[]()<>+-=*/\\&{}%"
    "\xFD\xFC\xF8"
    "@\x9C$"
    "\xE6"
    "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
    "\xF8\xF9\xFA\xFE",
    176};

void (*ShowRulesHook)() = nullptr;
void (*MarkFromWordListHook)() = nullptr;
void (*PrintTextHook)() = nullptr;

namespace {

// The state of one editing pass.
struct Pass {
  std::string_view allowed;
  bool& textChanged;
  bool& marksChanged;
  bool running = true;
};

void Beep() { WriteChar('\a'); }

void RunHook(void (*hook)()) {
  if (hook) hook();
}

void SetFullWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

// A typed character at p, the cursor's place before the key was read.
void TypeCharacter(Pass& pass, char ch, int p) {
  if (pass.allowed.find(ch) == std::string_view::npos || ExerciseMode) return;
  if (LastIndex() >= EditBuffer.maxLen) {
    Beep();
    return;
  }
  const int E = EndMarkPosition();
  const EditString& marks = EditBuffer.attributes;
  if (InsertMode || p == E) {
    // A letter typed inside a marked word, or next to one, is marked too;
    // a space never is.
    char mark = Unmarked;
    if (ch != ' ' && ((p > 0 && marks[p - 1] == Marked) || (E > 0 && p < E - 1 && marks[p] == Marked)))
      mark = Marked;
    if (!InsertPaired(std::string_view(&ch, 1), std::string_view(&mark, 1), p)) return;
  } else {
    EditBuffer.text[p] = ch;  // the mark stays
  }
  EditBuffer.cursor = p + 1;
  pass.textChanged = true;
}

void InsertBreak(Pass& pass, char breakChar, int p, int cursorAfter) {
  if (!InsertPaired(std::string_view(&breakChar, 1), std::string_view(&Unmarked, 1), p)) return;
  EditBuffer.cursor = cursorAfter;
  pass.textChanged = true;
}

void CutSelection(Pass& pass) {
  KeepCursorAndSelectionInText();
  const int start = EditBuffer.selectionStart;
  const int end = EditBuffer.selectionEnd;
  // A selection is one drag in the window, far below the clipboard's room;
  // one that is not is refused rather than lose what would not fit.
  if (start >= end || end - start > kClipboardLimit) return;
  Clipboard.text.assign(EditBuffer.text.view().substr(start, end - start));
  Clipboard.attributes.assign(EditBuffer.attributes.view().substr(start, end - start));
  DeletePaired(start, end - start);
  EditBuffer.cursor = start;
  EditBuffer.selectionEnd = start;
  pass.textChanged = true;
}

void Paste(Pass& pass) {
  int n = Clipboard.text.length;
  if (n == 0) return;
  if (LastIndex() + n > kPasteLimit) {
    Beep();
    n = kPasteLimit - LastIndex();
  }
  const int at = EditBuffer.cursor;
  if (n > 0 && InsertPaired(Clipboard.text.view().substr(0, n), Clipboard.attributes.view().substr(0, n), at))
    pass.textChanged = true;
  EditBuffer.selectionStart = EditBuffer.selectionEnd = at;
}

bool SamePlace(const WindowCell& a, const WindowCell& b) { return a.column == b.column && a.row == b.row; }

// A press inside the window: places the cursor, and follows a drag to make
// the selection. In exercise mode it may become a toggle ("$F8$").
void HandleClick(KeyToken& command) {
  KeepCursorAndSelectionInText();
  PlaceCursor(ClickColumn, ClickRow);
  const bool existed = EditBuffer.selectionStart < EditBuffer.selectionEnd;
  const int cursor = EditBuffer.cursor;
  if (ExerciseMode && existed && EditBuffer.selectionStart <= cursor && cursor <= EditBuffer.selectionEnd) {
    command = "$F8$";
    while (ButtonMask() != 0) {
    }
    return;
  }
  EditBuffer.selectionStart = EditBuffer.selectionEnd = cursor;
  WindowCell last{ClickColumn, ClickRow};
  do {
    ShowPointer();
    WindowCell now;
    while (SamePlace(now = PointerInTextWindow(), last) && ButtonMask() != 0) {
    }
    HidePointer();
    last = now;
    ClickColumn = static_cast<int16_t>(now.column);
    ClickRow = static_cast<int16_t>(now.row);
    PlaceCursor(now.column, now.row);
    EditBuffer.selectionEnd = EditBuffer.cursor;
    DrawEditor("");
  } while (ButtonMask() != 0);
  if (EditBuffer.selectionEnd < EditBuffer.selectionStart)
    std::swap(EditBuffer.selectionStart, EditBuffer.selectionEnd);
  if (ExerciseMode && EditBuffer.selectionStart == EditBuffer.selectionEnd && !existed) command = "$F8$";
}

// One command token, "$" appended ("$F1$"); p is the cursor before the key.
void RunCommand(Pass& pass, KeyToken& command, int p) {
  bool moved = true;
  if (RunMovementKey(command, moved)) {
    if (!moved) command.clear();  // the next update is a full one
    return;
  }
  const bool text = !ExerciseMode;
  const int E = EndMarkPosition();
  if (command == "$BS$") {
    if (text && p > 0) {
      DeletePaired(p - 1, 1);
      EditBuffer.cursor = p - 1;
      pass.textChanged = true;
    }
  } else if (command == "$Del$") {
    if (text && p < E) {
      DeletePaired(p, 1);
      pass.textChanged = true;
    }
  } else if (command == "$Shift-Del$") {
    if (text) CutSelection(pass);
  } else if (command == "$Shift-Ins$") {
    Paste(pass);
  } else if (command == "$CR$") {
    if (text) InsertBreak(pass, kHardBreak, p, p + 1);
  } else if (command == "$Shift-CR$") {
    if (text) InsertBreak(pass, kPageBreak, p, p);
  } else if (command == "$Ins$") {
    InsertMode = !InsertMode;
  } else if (command == "$F3$") {
    ExerciseMode = !ExerciseMode;
  } else if (command == "$F1$") {
    PushInverse();
    RunHook(ShowRulesHook);
    SetFullWindow();
    PopColour();
  } else if (command == "$F10$") {
    RunHook(PrintTextHook);
  } else if (command == "$F4$") {
    if (!text) InvertMarks(pass.marksChanged);
  } else if (command == "$F5$") {
    if (!text) {
      RunHook(MarkFromWordListHook);
      pass.marksChanged = true;
    }
  } else if (command == "$F8$") {
    if (!text) ToggleMarks(pass.marksChanged);
  } else if (command == "$ESC$") {
    pass.running = false;
  }
}

}  // namespace

void EditText(int top, int left, int height, int width, std::string_view allowedChars, int maxLen,
              bool& textChanged, bool& marksChanged) {
  Pass pass{allowedChars.empty() ? DefaultAllowedChars : allowedChars, textChanged, marksChanged};
  SetFullWindow();
  EditorWindow = {top, left, height, width};
  ResetEditorScreen();
  EditBuffer.cursor = 0;
  PrepareEditBuffer();
  EditBuffer.maxLen = std::min(maxLen, kTextLimit - width);
  InsertMode = true;
  ExerciseMode = false;
  InvertFlag = false;
  EditBuffer.selectionStart = EditBuffer.selectionEnd = 0;

  KeyToken last;
  while (pass.running) {
    DrawEditor(last);
    const int p = EditBuffer.cursor;
    KeyToken token = ReadKeyToken(pass.allowed, EditorKeySet);
    if (token.size() >= 2 && token[0] == '$') {
      token += '$';
      if (ExerciseMode && token == "$CR$") token = "$F8$";
      if (token == "$MOUSE$") HandleClick(token);
      RunCommand(pass, token, p);
    } else if (!token.empty()) {
      TypeCharacter(pass, token[0], p);
    }
    last = token;
  }
  FinishEditBuffer();
  SetFullWindow();
  SetEditorCursor(false, true);
}
