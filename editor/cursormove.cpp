#include "editor/cursormove.h"

#include <algorithm>

#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/keytokens.h"

namespace {

int& Cursor() { return Editor.buffer.cursor; }
char TextAt(int i) { return static_cast<char>(Editor.buffer.text.at(i)); }

// LineEnd lowered to the end mark on the text's last line.
int LineEndWithinText(int start) { return std::min(LineEnd(start), EndMarkPosition()); }

// The start of the display line holding the cursor, walking down from the
// window's first line. The walk always ends: every step moves past a line.
int CursorLineStartFromTop() {
  int p = Editor.lineStarts[Editor.topLine];
  while (LineEnd(p) < Cursor() && p <= LastIndex()) p = LineEnd(p) + 1;
  return p;
}

void Settle() { KeepCursorAndSelectionInText(); }

}  // namespace

bool CursorLeft() {
  if (Cursor() <= 0) return false;
  --Cursor();
  return true;
}

bool CursorRight() {
  if (Cursor() >= EndMarkPosition()) return false;
  ++Cursor();
  return true;
}

void CursorToLineStart() { Cursor() = std::min(CursorLineStartFromTop(), Cursor()); }

void CursorToLineEnd() {
  int p = Editor.lineStarts[Editor.topLine];
  while (LineEndWithinText(p) < Cursor() && p <= LastIndex()) p = LineEnd(p) + 1;
  Cursor() = LineEndWithinText(p);
  Settle();
}

void LineUp() {
  int p = Editor.lineStarts[Editor.topLine];
  int q = Editor.topLine > 1 ? Editor.lineStarts[Editor.topLine - 1] : 0;
  while (Cursor() > LineEnd(p) && p <= LastIndex()) {
    q = p;
    p = LineEnd(p) + 1;
  }
  // The same column on the line before, or that line's last character.
  int col = std::min(Cursor() - p, p - q - 1);
  if (q + col - 1 < 0) {  // the cursor was on the text's first line
    q = 0;
    col = 0;
    Editor.topLine = 1;
  }
  Cursor() = q + col;
  Settle();
}

void LineDown() {
  int p = Editor.lineStarts[Editor.topLine];
  int q;
  do {
    q = p;
    p = LineEnd(p) + 1;
  } while (p <= Cursor());
  int col = Cursor() - q;
  const int e = LineEndWithinText(p);
  if (p + col > e) col = e - p;
  Cursor() = p + col;
  Settle();
}

void PageUp() {
  if (Cursor() <= Editor.lineStarts[Editor.topLine]) {
    // Up by at most one window, never past the first line of a page.
    const int t = Editor.topLine;
    do {
      --Editor.topLine;
    } while (Editor.topLine > 1 && Editor.topLine > t - Editor.window.height &&
             TextAt(Editor.lineStarts[Editor.topLine] - 1) != kPageBreak);
  }
  if (Editor.topLine <= 1) {
    Editor.topLine = 1;
    Editor.lineStarts[1] = 0;
  }
  Cursor() = Editor.lineStarts[Editor.topLine];
  Settle();
}

void PageDown() {
  const int t = Editor.topLine;
  const int height = Editor.window.height;
  const int E = EndMarkPosition();
  int p = Editor.lineStarts[t];
  int newTop = t + height;
  int cursorLine = t + height;
  int col = 0;
  for (int i = 1;;) {
    const int e = LineEnd(p);
    if (p <= Cursor() && Cursor() <= e) {
      cursorLine = t + i - 1;
      col = Cursor() - p;
    }
    p = e + 1;
    if (p > E) {  // the text ends here
      Cursor() = E;
      Editor.topLine = i > height ? t + height : t;
      break;
    }
    ++Editor.topLine;
    Editor.lineStarts[Editor.topLine] = p;
    ++i;
    if (TextAt(e) == kPageBreak) {  // the next page starts the view
      newTop = Editor.topLine;
      col = 0;
      i = 999;
    }
    if (t + i > cursorLine + height) {
      Editor.topLine = newTop;
      Cursor() = std::min(p + col, LineEnd(p));
      break;
    }
  }
  Settle();
}

void CursorToTextStart() {
  Cursor() = 0;
  Editor.topLine = 1;
  Editor.lineStarts[1] = 0;
}

void CursorToTextEnd() {
  Cursor() = std::max(EndMarkPosition(), 0);
  int p = Editor.lineStarts[Editor.topLine];
  do {
    p = LineEnd(p) + 1;
    ++Editor.topLine;
    Editor.lineStarts[Editor.topLine] = p;
  } while (p < LastIndex());
  Editor.topLine = Editor.topLine > Editor.window.height ? Editor.topLine - Editor.window.height : 1;
}

void TabRight() { Cursor() = std::min(Cursor() + 10, EndMarkPosition()); }

void TabLeft() { Cursor() = Cursor() - 10 > 0 ? Cursor() - 10 : 0; }

void WordLeft() {
  int w = std::max(Cursor() - 2, 0);
  while (w > 0 && TextAt(w) != kHardBreak && TextAt(w) != ' ') --w;
  Cursor() = w;
}

void WordRight() {
  // To the last character before the next blank or paragraph end; in the
  // last word, and on the end mark, to the end mark: never backwards.
  const int E = EndMarkPosition();
  int w = Cursor() + 2;
  while (w < E && TextAt(w) != kHardBreak && TextAt(w) != ' ') ++w;
  Cursor() = w < E ? w - 1 : std::max(E, 0);
}

void PlaceCursor(int x, int y) {
  int p = Editor.lineStarts[Editor.topLine];
  int lim = FindText(std::string_view(&kPageBreak, 1), Editor.buffer.text, p);
  if (lim < 0) lim = LastIndex();
  for (int i = 1; y >= 0 && i < y && i < Editor.window.height && p < lim; ++i) p = LineEnd(p) + 1;
  if (p >= lim) p = std::max(lim - 1, 0);
  x = std::max(x, 0);
  int cursor = std::min(p + x, LineEnd(p));
  if (cursor >= lim) cursor = std::max(lim - 1, 0);
  Cursor() = cursor;
  Settle();
}

bool RunMovementKey(std::string_view command, bool& moved) {
  struct Key {
    std::string_view token;
    void (*run)();
  };
  static constexpr Key kKeys[] = {
      {key::Up, LineUp},
      {key::Down, LineDown},
      {key::Home, CursorToLineStart},
      {key::End, CursorToLineEnd},
      {key::PgUp, PageUp},
      {key::PgDn, PageDown},
      {key::CtrlHome, CursorToTextStart},
      {key::CtrlPgUp, CursorToTextStart},
      {key::CtrlEnd, CursorToTextEnd},
      {key::CtrlPgDn, CursorToTextEnd},
      {key::Tab, TabRight},
      {key::ShiftTab, TabLeft},
      {key::CtrlLeft, WordLeft},
      {key::CtrlRight, WordRight},
  };
  moved = true;
  if (command == key::Left) {
    moved = CursorLeft();
    return true;
  }
  if (command == key::Right) {
    moved = CursorRight();
    return true;
  }
  for (const Key& key : kKeys) {
    if (command == key.token) {
      key.run();
      return true;
    }
  }
  return false;
}
