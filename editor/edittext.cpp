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
#include "editor/session.h"
#include "editor/textchars.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

const std::string_view DefaultAllowedChars = TextFileChars;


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
  EditorServices& services;
  bool running = true;
  StoreMeasure store{};  // what the caller's store measured after the last change
  bool warnedTooLong = false;  // the last key was an Esc refused for that
};

void Beep() { WriteChar('\a'); }

void SetFullWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

// The first character beyond the caller's lines, or -1; updates pass.store.
int MeasureStore(Pass& pass, bool marksMayGrow = false) {
  if (pass.services.KeepsStore()) pass.store = pass.services.MeasureStore(marksMayGrow);
  Editor.textTooLong = pass.store.firstBeyond >= 0;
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
  Editor.textTooLong = before.firstBeyond >= 0;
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
  if (!pass.services.KeepsStore() || pass.store.firstBeyond >= 0) return false;
  const EditString& text = Editor.buffer.text;
  const int E = EndMarkPosition();
  auto isBreak = [](char c) { return c == kHardBreak || c == kPageBreak; };
  if (isBreak(typed) || isBreak(removed)) return false;
  const int limit = Editor.window.width - 2;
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
  const EditString& text = Editor.buffer.text;
  const EditString& marks = Editor.buffer.attributes;
  if (!IsWordLetter(ch)) return Unmarked;
  if (p > 0 && IsWordLetter(text[p - 1])) return marks[p - 1];
  if (after < EndMarkPosition() && IsWordLetter(text[after])) return marks[after];
  return Unmarked;
}

// A typed character at p, the cursor's place before the key was read.
void TypeCharacter(Pass& pass, char typed, int p) {
  if (Editor.modes.exercise) return;
  const char ch = pass.keepsFileChars ? KeptCharacter(typed) : typed;
  if (ch == 0 || pass.allowed.find(ch) == std::string_view::npos) {
    if (pass.keepsFileChars) Beep();
    return;
  }
  if (LastIndex() >= Editor.buffer.maxLen) {
    Beep();
    return;
  }
  const int E = EndMarkPosition();
  if (Editor.modes.insert || p == E) {
    const char mark = TypedMark(ch, p, p);
    if (!InsertPaired(std::string_view(&ch, 1), std::string_view(&mark, 1), p)) return;
    if (!StoreKeepsMeasure(pass, p, ch, 0) && !KeepsWithinStore(pass, !IsWordLetter(ch))) {
      DeletePaired(p, 1);
      return;
    }
  } else {
    const char old = Editor.buffer.text[p];
    const char oldMark = Editor.buffer.attributes[p];
    Editor.buffer.text[p] = ch;
    // A letter in place of a letter stays in its word and keeps its mark.
    if (!IsWordLetter(old)) Editor.buffer.attributes[p] = TypedMark(ch, p, p + 1);
    if (!KeepsWithinStore(pass, !IsWordLetter(ch))) {
      Editor.buffer.text[p] = old;
      Editor.buffer.attributes[p] = oldMark;
      return;
    }
  }
  SettleMarks(p, p + 1);
  Editor.buffer.cursor = p + 1;
  pass.textChanged = true;
}

void InsertBreak(Pass& pass, char breakChar, int p, int cursorAfter) {
  if (!InsertPaired(std::string_view(&breakChar, 1), std::string_view(&Unmarked, 1), p)) return;
  if (!KeepsWithinStore(pass, true)) {
    DeletePaired(p, 1);
    return;
  }
  SettleMarks(p, p + 1);
  Editor.buffer.cursor = cursorAfter;
  pass.textChanged = true;
}

// Deletes count characters at p, unless the lines that are left take the
// text further beyond the caller's (a page end pushed onto the next page by
// a word that no longer fits its line); true when it did.
bool DeleteRun(Pass& pass, int p, int count) {
  const std::string text(Editor.buffer.text.view().substr(p, count));
  const std::string marks(Editor.buffer.attributes.view().substr(p, count));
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
  const int start = Editor.buffer.selectionStart;
  const int end = Editor.buffer.selectionEnd;
  // A selection is one drag in the window, far below the clipboard's room;
  // one that is not is refused rather than lose what would not fit.
  if (start >= end || end - start > kClipboardLimit) return;
  const std::string text(Editor.buffer.text.view().substr(start, end - start));
  const std::string marks(Editor.buffer.attributes.view().substr(start, end - start));
  if (!DeleteRun(pass, start, end - start)) return;
  Editor.clipboard.text.assign(text);
  Editor.clipboard.attributes.assign(marks);
  Editor.buffer.cursor = start;
  Editor.buffer.selectionEnd = start;
}

void Paste(Pass& pass) {
  int n = Editor.clipboard.text.length;
  if (n == 0) return;
  if (LastIndex() + n > kPasteLimit) {
    Beep();
    n = kPasteLimit - LastIndex();
  }
  const int at = Editor.buffer.cursor;
  if (n > 0 && InsertPaired(Editor.clipboard.text.view().substr(0, n), Editor.clipboard.attributes.view().substr(0, n), at)) {
    if (KeepsWithinStore(pass, true)) {
      SettleMarks(at, at + n);
      pass.textChanged = true;
    } else {
      DeletePaired(at, n);
    }
  }
  Editor.buffer.selectionStart = Editor.buffer.selectionEnd = at;
}

// A marking command, undone when it marks more words than the caller's
// exercise can list.
template <typename Command>
void Mark(Pass& pass, Command command) {
  static EditString before;
  const bool inverted = Editor.modes.inverted;
  const bool changed = pass.marksChanged;
  if (pass.services.KeepsStore()) before = Editor.buffer.attributes;
  command();
  if (!KeepsWithinStore(pass, true)) {
    Editor.buffer.attributes = before;
    Editor.modes.inverted = inverted;
    pass.marksChanged = changed;
  }
}

bool SamePlace(const WindowCell& a, const WindowCell& b) { return a.column == b.column && a.row == b.row; }

// A press inside the window: places the cursor, and follows a drag to make
// the selection. In exercise mode it may become a toggle (F8).
void HandleClick(KeyToken& command) {
  KeepCursorAndSelectionInText();
  PlaceCursor(ClickColumn, ClickRow);
  const bool existed = Editor.buffer.selectionStart < Editor.buffer.selectionEnd;
  const int cursor = Editor.buffer.cursor;
  if (Editor.modes.exercise && existed && Editor.buffer.selectionStart <= cursor && cursor <= Editor.buffer.selectionEnd) {
    command = key::F8;
    while (ButtonMask() != 0) {
    }
    return;
  }
  Editor.buffer.selectionStart = Editor.buffer.selectionEnd = cursor;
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
    Editor.buffer.selectionEnd = Editor.buffer.cursor;
    DrawEditor("");
  } while (ButtonMask() != 0);
  if (Editor.buffer.selectionEnd < Editor.buffer.selectionStart)
    std::swap(Editor.buffer.selectionStart, Editor.buffer.selectionEnd);
  if (Editor.modes.exercise && Editor.buffer.selectionStart == Editor.buffer.selectionEnd && !existed) command = key::F8;
}

// One command token; p is the cursor before the key.
void RunCommand(Pass& pass, KeyToken& command, int p) {
  bool moved = true;
  if (RunMovementKey(command, moved)) {
    if (!moved) command.clear();  // the next update is a full one
    pass.warnedTooLong = false;
    return;
  }
  const bool text = !Editor.modes.exercise;
  const int E = EndMarkPosition();
  if (command == key::Backspace) {
    if (text && p > 0 && DeleteRun(pass, p - 1, 1)) Editor.buffer.cursor = p - 1;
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
    Editor.modes.insert = !Editor.modes.insert;
  } else if (command == key::F3) {
    Editor.modes.exercise = !Editor.modes.exercise;
  } else if (command == key::F1) {
    PushInverse();
    pass.services.ShowRules();
    SetFullWindow();
    PopColour();
  } else if (command == key::F10) {
    pass.services.PrintText();
  } else if (command == key::F4) {
    if (!text) Mark(pass, [&] { InvertMarks(pass.marksChanged); });
  } else if (command == key::F5) {
    if (!text) {
      Mark(pass, [&] {
        pass.services.MarkFromWordList();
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
      Editor.buffer.cursor = beyond;
      pass.warnedTooLong = true;
      return;
    }
  }
  pass.warnedTooLong = false;
}

}  // namespace

void EditText(int top, int left, int height, int width, std::string_view allowedChars, int maxLen,
              bool& textChanged, bool& marksChanged, EditorServices& services) {
  Pass pass{allowedChars.empty() ? DefaultAllowedChars : allowedChars, allowedChars.empty(), textChanged,
            marksChanged, services};
  SetFullWindow();
  Editor.window = {top, left, height, width};
  ResetEditorScreen();
  Editor.buffer.cursor = 0;
  PrepareEditBuffer();
  Editor.buffer.maxLen = std::min(maxLen, kTextLimit - width);
  Editor.modes = EditModes();  // insert, the text view, no inversion
  Editor.buffer.selectionStart = Editor.buffer.selectionEnd = 0;
  SettleMarks(0, EndMarkPosition());
  MeasureStore(pass, true);
  const std::string_view typeable = pass.keepsFileChars ? std::string_view(kTypeable) : pass.allowed;

  KeyToken last;
  while (pass.running) {
    DrawEditor(last);
    const int p = Editor.buffer.cursor;
    KeyToken token = ReadKeyToken(typeable, key::EditorKeys);
    if (token.size() >= 2 && token[0] == '$') {
      if (Editor.modes.exercise && token == key::Enter) token = key::F8;
      if (token == key::Mouse) HandleClick(token);
      RunCommand(pass, token, p);
    } else if (!token.empty()) {
      TypeCharacter(pass, token[0], p);
      pass.warnedTooLong = false;
    }
    last = token;
  }
  FinishEditBuffer();
  Editor.textTooLong = false;
  SetFullWindow();
  SetEditorCursor(false, true);
}

void ClearEditSession() {
  // Emptied in place: only what was used is written.
  Editor.buffer.text.clear();
  Editor.buffer.attributes.clear();
  Editor.buffer.cursor = Editor.buffer.selectionStart = Editor.buffer.selectionEnd = Editor.buffer.maxLen = 0;
  Editor.clipboard.text.clear();
  Editor.clipboard.attributes.clear();
  FrameTitle.clear();
  Editor.modes.exercise = false;
  Editor.modes.inverted = false;
}
