#include "editor/edittext.h"

#include <algorithm>

#include "console/console.h"
#include "console/mouse.h"
#include "editor/cursormove.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/keyreader.h"
#include "editor/keytokens.h"
#include "editor/marking.h"
#include "editor/textchars.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

bool InsertMode = true;

const std::string_view DefaultAllowedChars = TextFileChars;

StoreMeasure (*MeasureStoreHook)(bool marksMayGrow) = nullptr;

void (*ShowRulesHook)() = nullptr;
void (*MarkFromWordListHook)() = nullptr;
void (*PrintTextHook)() = nullptr;

namespace {

// Every character a key can type, for the key reader: with the default set
// the editor itself decides, so that a refused character rings the bell.
const std::string kTypeable = [] {
  std::string all;
  for (int c = 32; c < 256; ++c) all += static_cast<char>(c);
  return all;
}();

// The state of one editing pass.
struct Pass {
  std::string_view allowed;
  bool keepsFileChars;  // the default set: stand-ins, and the bell for the rest
  bool& textChanged;
  bool& marksChanged;
  bool running = true;
  StoreMeasure store{};  // what MeasureStoreHook gave after the last change
  bool warnedTooLong = false;  // the last key was an Esc refused for that
};

void Beep() { WriteChar('\a'); }

void RunHook(void (*hook)()) {
  if (hook) hook();
}

void SetFullWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

// The first character beyond the caller's lines, or -1; updates pass.store.
int MeasureStore(Pass& pass, bool marksMayGrow = false) {
  if (MeasureStoreHook) pass.store = MeasureStoreHook(marksMayGrow);
  TextTooLong = pass.store.firstBeyond >= 0;
  return pass.store.firstBeyond;
}

// After a change: false (and pass.store kept) when it takes the text beyond
// the caller's lines or its marks beyond their number, or further beyond;
// the caller then undoes it. Deleting is checked too: a shorter word can
// wrap a line later and push a page end onto the next page.
bool KeepsWithinStore(Pass& pass, bool marksMayGrow) {
  const StoreMeasure before = pass.store;
  MeasureStore(pass, marksMayGrow);
  const StoreMeasure& now = pass.store;
  if ((now.firstBeyond < 0 || now.lines <= before.lines) && (now.marksFit || now.marks <= before.marks))
    return true;
  pass.store = before;
  TextTooLong = before.firstBeyond >= 0;
  Beep();
  return false;
}

// After one character was typed at p, or deleted from p (removed: that
// character), whether the caller's store would measure the text as before,
// so that it need not be measured again: the text fitted, the character's
// paragraph is one line shorter than the window before and after (the store
// cuts its lines at the window's width, so its lines and pages stay as
// they were), and no word began or ended there (the marked words are
// counted by their first letters).
bool StoreKeepsMeasure(const Pass& pass, int p, char typed, char removed) {
  if (!MeasureStoreHook || pass.store.firstBeyond >= 0) return false;
  const EditString& text = EditBuffer.text;
  const int E = EndMarkPosition();
  auto isBreak = [](char c) { return c == kHardBreak || c == kPageBreak; };
  if (isBreak(typed) || isBreak(removed)) return false;
  const int limit = EditorWindow.width - 2;
  int start = p, end = typed ? p + 1 : p;
  while (start > 0 && !isBreak(text[start - 1]) && end - start <= limit) --start;
  while (end < E && !isBreak(text[end]) && end - start <= limit) ++end;
  if (end - start + (removed ? 1 : 0) > limit) return false;
  const bool letterBefore = p > 0 && IsWordLetter(text[p - 1]);
  if (typed) {
    // A letter joins the word beside it or starts one with that word's
    // mark (TypedMark); anything else may cut a word in two.
    return IsWordLetter(typed) || !(letterBefore && p + 1 < E && IsWordLetter(text[p + 1]));
  }
  // A letter that did not start its word; anything else that did not stand
  // between two letters.
  if (IsWordLetter(removed)) return letterBefore;
  return !(letterBefore && p < E && IsWordLetter(text[p]));
}

// The mark a letter typed at p gets: that of the word it joins, Unmarked for
// a new word and for anything that stands between words.
char TypedMark(char ch, int p, int after) {
  const EditString& text = EditBuffer.text;
  const EditString& marks = EditBuffer.attributes;
  if (!IsWordLetter(ch)) return Unmarked;
  if (p > 0 && IsWordLetter(text[p - 1])) return marks[p - 1];
  if (after < EndMarkPosition() && IsWordLetter(text[after])) return marks[after];
  return Unmarked;
}

// A typed character at p, the cursor's place before the key was read.
void TypeCharacter(Pass& pass, char typed, int p) {
  if (ExerciseMode) return;
  const char ch = pass.keepsFileChars ? KeptCharacter(typed) : typed;
  if (ch == 0 || pass.allowed.find(ch) == std::string_view::npos) {
    if (pass.keepsFileChars) Beep();
    return;
  }
  if (LastIndex() >= EditBuffer.maxLen) {
    Beep();
    return;
  }
  const int E = EndMarkPosition();
  if (InsertMode || p == E) {
    const char mark = TypedMark(ch, p, p);
    if (!InsertPaired(std::string_view(&ch, 1), std::string_view(&mark, 1), p)) return;
    if (!StoreKeepsMeasure(pass, p, ch, 0) && !KeepsWithinStore(pass, !IsWordLetter(ch))) {
      DeletePaired(p, 1);
      return;
    }
  } else {
    const char old = EditBuffer.text[p];
    const char oldMark = EditBuffer.attributes[p];
    EditBuffer.text[p] = ch;
    // A letter in place of a letter stays in its word and keeps its mark.
    if (!IsWordLetter(old)) EditBuffer.attributes[p] = TypedMark(ch, p, p + 1);
    if (!KeepsWithinStore(pass, !IsWordLetter(ch))) {
      EditBuffer.text[p] = old;
      EditBuffer.attributes[p] = oldMark;
      return;
    }
  }
  SettleMarks(p, p + 1);
  EditBuffer.cursor = p + 1;
  pass.textChanged = true;
}

void InsertBreak(Pass& pass, char breakChar, int p, int cursorAfter) {
  if (!InsertPaired(std::string_view(&breakChar, 1), std::string_view(&Unmarked, 1), p)) return;
  if (!KeepsWithinStore(pass, true)) {
    DeletePaired(p, 1);
    return;
  }
  SettleMarks(p, p + 1);
  EditBuffer.cursor = cursorAfter;
  pass.textChanged = true;
}

// Deletes count characters at p, unless the lines that are left take the
// text further beyond the caller's (a page end pushed onto the next page by
// a word that no longer fits its line); true when it did.
bool DeleteRun(Pass& pass, int p, int count) {
  const std::string text(EditBuffer.text.view().substr(p, count));
  const std::string marks(EditBuffer.attributes.view().substr(p, count));
  DeletePaired(p, count);
  if (!(count == 1 && StoreKeepsMeasure(pass, p, 0, text[0])) && !KeepsWithinStore(pass, false)) {
    InsertPaired(text, marks, p, EditString::kRoom);
    return false;
  }
  // The words on either side may have become one.
  SettleMarks(p, p);
  pass.textChanged = true;
  return true;
}

void CutSelection(Pass& pass) {
  KeepCursorAndSelectionInText();
  const int start = EditBuffer.selectionStart;
  const int end = EditBuffer.selectionEnd;
  // A selection is one drag in the window, far below the clipboard's room;
  // one that is not is refused rather than lose what would not fit.
  if (start >= end || end - start > kClipboardLimit) return;
  const std::string text(EditBuffer.text.view().substr(start, end - start));
  const std::string marks(EditBuffer.attributes.view().substr(start, end - start));
  if (!DeleteRun(pass, start, end - start)) return;
  Clipboard.text.assign(text);
  Clipboard.attributes.assign(marks);
  EditBuffer.cursor = start;
  EditBuffer.selectionEnd = start;
}

void Paste(Pass& pass) {
  int n = Clipboard.text.length;
  if (n == 0) return;
  if (LastIndex() + n > kPasteLimit) {
    Beep();
    n = kPasteLimit - LastIndex();
  }
  const int at = EditBuffer.cursor;
  if (n > 0 && InsertPaired(Clipboard.text.view().substr(0, n), Clipboard.attributes.view().substr(0, n), at)) {
    if (KeepsWithinStore(pass, true)) {
      SettleMarks(at, at + n);
      pass.textChanged = true;
    } else {
      DeletePaired(at, n);
    }
  }
  EditBuffer.selectionStart = EditBuffer.selectionEnd = at;
}

// A marking command, undone when it marks more words than the caller's
// exercise can list.
template <typename Command>
void Mark(Pass& pass, Command command) {
  static EditString before;
  const bool inverted = InvertFlag;
  const bool changed = pass.marksChanged;
  if (MeasureStoreHook) before = EditBuffer.attributes;
  command();
  if (!KeepsWithinStore(pass, true)) {
    EditBuffer.attributes = before;
    InvertFlag = inverted;
    pass.marksChanged = changed;
  }
}

bool SamePlace(const WindowCell& a, const WindowCell& b) { return a.column == b.column && a.row == b.row; }

// A press inside the window: places the cursor, and follows a drag to make
// the selection. In exercise mode it may become a toggle (F8).
void HandleClick(KeyToken& command) {
  KeepCursorAndSelectionInText();
  PlaceCursor(ClickColumn, ClickRow);
  const bool existed = EditBuffer.selectionStart < EditBuffer.selectionEnd;
  const int cursor = EditBuffer.cursor;
  if (ExerciseMode && existed && EditBuffer.selectionStart <= cursor && cursor <= EditBuffer.selectionEnd) {
    command = key::F8;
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
  if (ExerciseMode && EditBuffer.selectionStart == EditBuffer.selectionEnd && !existed) command = key::F8;
}

// One command token; p is the cursor before the key.
void RunCommand(Pass& pass, KeyToken& command, int p) {
  bool moved = true;
  if (RunMovementKey(command, moved)) {
    if (!moved) command.clear();  // the next update is a full one
    pass.warnedTooLong = false;
    return;
  }
  const bool text = !ExerciseMode;
  const int E = EndMarkPosition();
  if (command == key::Backspace) {
    if (text && p > 0 && DeleteRun(pass, p - 1, 1)) EditBuffer.cursor = p - 1;
  } else if (command == key::Del) {
    if (text && p < E) DeleteRun(pass, p, 1);
  } else if (command == key::ShiftDel) {
    if (text) CutSelection(pass);
  } else if (command == key::ShiftIns) {
    Paste(pass);
  } else if (command == key::Enter) {
    if (text) InsertBreak(pass, kHardBreak, p, p + 1);
  } else if (command == key::ShiftEnter) {
    if (text) InsertBreak(pass, kPageBreak, p, p);
  } else if (command == key::Ins) {
    InsertMode = !InsertMode;
  } else if (command == key::F3) {
    ExerciseMode = !ExerciseMode;
  } else if (command == key::F1) {
    PushInverse();
    RunHook(ShowRulesHook);
    SetFullWindow();
    PopColour();
  } else if (command == key::F10) {
    RunHook(PrintTextHook);
  } else if (command == key::F4) {
    if (!text) Mark(pass, [&] { InvertMarks(pass.marksChanged); });
  } else if (command == key::F5) {
    if (!text) {
      Mark(pass, [&] {
        RunHook(MarkFromWordListHook);
        pass.marksChanged = true;
      });
    }
  } else if (command == key::F8) {
    if (!text) Mark(pass, [&] { ToggleMarks(pass.marksChanged); });
  } else if (command == key::Esc) {
    // A text the caller's lines cannot hold (a loaded one: typing never
    // makes one) is first shown where it stops fitting; only Esc again
    // right away gives it back as it is.
    const int beyond = MeasureStore(pass);
    if (beyond < 0 || pass.warnedTooLong) {
      pass.running = false;
    } else {
      Beep();
      EditBuffer.cursor = beyond;
      pass.warnedTooLong = true;
      return;
    }
  }
  pass.warnedTooLong = false;
}

}  // namespace

void EditText(int top, int left, int height, int width, std::string_view allowedChars, int maxLen,
              bool& textChanged, bool& marksChanged) {
  Pass pass{allowedChars.empty() ? DefaultAllowedChars : allowedChars, allowedChars.empty(), textChanged,
            marksChanged};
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
  SettleMarks(0, EndMarkPosition());
  MeasureStore(pass, true);
  const std::string_view typeable = pass.keepsFileChars ? std::string_view(kTypeable) : pass.allowed;

  KeyToken last;
  while (pass.running) {
    DrawEditor(last);
    const int p = EditBuffer.cursor;
    KeyToken token = ReadKeyToken(typeable, key::EditorKeys);
    if (token.size() >= 2 && token[0] == '$') {
      if (ExerciseMode && token == key::Enter) token = key::F8;
      if (token == key::Mouse) HandleClick(token);
      RunCommand(pass, token, p);
    } else if (!token.empty()) {
      TypeCharacter(pass, token[0], p);
      pass.warnedTooLong = false;
    }
    last = token;
  }
  FinishEditBuffer();
  TextTooLong = false;
  SetFullWindow();
  SetEditorCursor(false, true);
}
