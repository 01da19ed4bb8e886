#include "editor/cursormove.h"

#include <algorithm>

#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/keytokens.h"

namespace {

int& Cursor() { return EditBuffer.cursor; }
char TextAt(int i) { return static_cast<char>(EditBuffer.text.at(i)); }

// LineEnd lowered to the end mark on the text's last line.
int LineEndWithinText(int start) { return std::min(LineEnd(start), EndMarkPosition()); }

// The start of the display line holding the cursor, walking down from the
// window's first line. The walk always ends: every step moves past a line.
int CursorLineStartFromTop() {
  int p = LineStarts[TopLine];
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
  int p = LineStarts[TopLine];
  while (LineEndWithinText(p) < Cursor() && p <= LastIndex()) p = LineEnd(p) + 1;
  Cursor() = LineEndWithinText(p);
  Settle();
}

void LineUp() {
  int p = LineStarts[TopLine];
  int q = TopLine > 1 ? LineStarts[TopLine - 1] : 0;
  while (Cursor() > LineEnd(p) && p <= LastIndex()) {
    q = p;
    p = LineEnd(p) + 1;
  }
  // The same column on the line before, or that line's last character.
  int col = std::min(Cursor() - p, p - q - 1);
  if (q + col - 1 < 0) {  // the cursor was on the text's first line
    q = 0;
    col = 0;
    TopLine = 1;
  }
  Cursor() = q + col;
  Settle();
}

void LineDown() {
  int p = LineStarts[TopLine];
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
  if (Cursor() <= LineStarts[TopLine]) {
    // Up by at most one window, never past the first line of a page.
    const int t = TopLine;
    do {
      --TopLine;
    } while (TopLine > 1 && TopLine > t - EditorWindow.height &&
             TextAt(LineStarts[TopLine] - 1) != kPageBreak);
  }
  if (TopLine <= 1) {
    TopLine = 1;
    LineStarts[1] = 0;
  }
  Cursor() = LineStarts[TopLine];
  Settle();
}

void PageDown() {
  const int t = TopLine;
  const int height = EditorWindow.height;
  const int E = EndMarkPosition();
  int p = LineStarts[t];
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
      TopLine = i > height ? t + height : t;
      break;
    }
    ++TopLine;
    LineStarts[TopLine] = p;
    ++i;
    if (TextAt(e) == kPageBreak) {  // the next page starts the view
      newTop = TopLine;
      col = 0;
      i = 999;
    }
    if (t + i > cursorLine + height) {
      TopLine = newTop;
      Cursor() = std::min(p + col, LineEnd(p));
      break;
    }
  }
  Settle();
}

void CursorToTextStart() {
  Cursor() = 0;
  TopLine = 1;
  LineStarts[1] = 0;
}

void CursorToTextEnd() {
  Cursor() = std::max(EndMarkPosition(), 0);
  int p = LineStarts[TopLine];
  do {
    p = LineEnd(p) + 1;
    ++TopLine;
    LineStarts[TopLine] = p;
  } while (p < LastIndex());
  TopLine = TopLine > EditorWindow.height ? TopLine - EditorWindow.height : 1;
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
  int p = LineStarts[TopLine];
  int lim = FindText(std::string_view(&kPageBreak, 1), EditBuffer.text, p);
  if (lim < 0) lim = LastIndex();
  for (int i = 1; y >= 0 && i < y && i < EditorWindow.height && p < lim; ++i) p = LineEnd(p) + 1;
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
