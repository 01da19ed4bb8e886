#include "editor/editorscreen.h"
#include "editor/keytokens.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/console.h"
#include "editor/editbuffer.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "editor/textchars.h"

Str255 FrameTitle;

namespace {

// Text attributes: background in bits 6-4, text colour in bits 3-0.
constexpr uint8_t Attribute(int foreground, int background) {
  return static_cast<uint8_t>(((foreground & 16) << 3) | ((background & 7) << 4) | (foreground & 15));
}
constexpr int kBlue = 1, kBrown = 6, kLightGrey = 7, kWhite = 15;
constexpr uint8_t kNormal = Attribute(kLightGrey, kBlue);
constexpr uint8_t kSelected = Attribute(kBlue, kLightGrey);

// The stack never holds more than the base colour and one inverse above it;
// the room is only a guard.
std::array<uint8_t, 8> colourStack{};
int colourDepth = 0;

void UseAttribute(uint8_t a) {
  SetBackground((a >> 4) & 7);
  SetTextColour(((a >> 7) & 1) * 16 + (a & 15));
}

// In the exercise view a word shows its mark; what stands between words is
// always shown, on paper as after loading, and so drawn as marked.
uint8_t CharacterAttribute(char c, char mark, bool selected) {
  if (!Editor.modes.exercise) return selected ? kSelected : kNormal;
  const int foreground = mark == Marked || !IsWordLetter(c) ? kWhite : kBrown;
  return Attribute(foreground, selected ? kLightGrey : kBlue);
}

void DrawStatusRows() {
  PushInverse();
  GoTo(1, 1);
  WriteText(Editor.modes.exercise ? " <F3> TEXTE   " : " <F3> EXERCICE");
  WriteText("                                        <F10> IMPRIME   <ESC> FIN");
  ClearToEndOfLine();
  GoTo(1, kScreenRows);
  if (Editor.modes.exercise) {
    WriteText(" <F1> REGLES  ");
    WriteText(Editor.modes.inverted ? " <F4> REVELER" : " <F4> MASQUER");
    WriteText("       <ENT/clic> SELECTION/DESELECTION   <F5> SERIE");
  } else {
    WriteText(" <Maj+ENT> CREER UNE NOUVELLE SEQUENCE ");
    if (Editor.textTooLong) WriteText("   TEXTE TROP LONG : 150 LIGNES AU PLUS");
  }
  ClearToEndOfLine();
  PopColour();
}

// The display lines of the view: one start and end per window row used.
struct ViewLine {
  int start;
  int end;
};
std::vector<ViewLine> viewLines;

// Lays the view out from Editor.topLine; true when the cursor is on a shown line.
bool LayOutView(int cursor) {
  const EditString& text = Editor.buffer.text;
  const int last = LastIndex();
  viewLines.clear();
  int start = Editor.lineStarts[Editor.topLine];
  bool found = false;
  while (start < last && static_cast<int>(viewLines.size()) < Editor.window.height) {
    const int end = LineEnd(start);
    viewLines.push_back({start, end});
    if (start <= cursor && cursor <= end) {
      found = true;
      Editor.cursorColumn = Editor.window.left + cursor - start;
      Editor.cursorRow = Editor.window.top + static_cast<int>(viewLines.size()) - 1;
      Editor.cursorLineStart = start;
    }
    if (text[end] == kPageBreak) break;  // the view ends with its page
    start = end + 1;
  }
  return found;
}

void DrawViewLine(const ViewLine& line, int row, int low, int high) {
  const EditString& text = Editor.buffer.text;
  const EditString& marks = Editor.buffer.attributes;
  const int width = Editor.window.width;
  const bool pageEnd = text[line.end] == kPageBreak;
  GoTo(Editor.window.left, row);
  // The page break's own column starts the run of underscores.
  const int drawnEnd = pageEnd ? line.end - 1 : line.end;
  // Runs of one colour are written at once.
  for (int j = line.start; j <= drawnEnd;) {
    const uint8_t a = CharacterAttribute(text[j], marks[j], low <= j && j < high);
    int k = j + 1;
    while (k <= drawnEnd && CharacterAttribute(text[k], marks[k], low <= k && k < high) == a) ++k;
    SetTextAttribute(a);
    WriteText(text.view().substr(static_cast<std::size_t>(j), static_cast<std::size_t>(k - j)));
    j = k;
  }
  // The rest of the row is selected when the selection runs on past it.
  const bool runsOn = low <= line.end && line.end < high;
  SetTextAttribute(runsOn ? kSelected : kNormal);
  const int used = line.end - line.start + 1;
  if (pageEnd && used < width) {
    WriteText(RepeatChar(width - used, '_').view());
    WriteChar(' ');
  } else if (pageEnd) {
    // A full line keeps the break's own glyph, in the colour of a character.
    SetTextAttribute(CharacterAttribute(kPageBreak, marks[line.end], runsOn));
    WriteChar(kPageBreak);
  } else {
    WriteText(Spaces(width - used).view());
  }
}

// What a window row was last drawn from, and the cells it was given: a row
// whose line, marks, colours and cells are all as they were is left alone.
struct DrawnRow {
  bool known = false;
  int left = 0, width = 0;
  bool exercise = false;
  int selectedFrom = 0, selectedTo = 0;  // within the line
  int length = -1;                        // -1: a row below the text
  std::array<char, kScreenColumns + 1> text{}, marks{};
  std::array<uint8_t, 2 * kScreenColumns> cells{};
};
std::array<DrawnRow, kScreenRows + 1> drawnRows;

const uint8_t* RowCells(int row) { return ActiveScreen() + ((row - 1) * kScreenColumns + Editor.window.left - 1) * 2; }

// The row's record for line (none: a row below the text) at this moment.
DrawnRow RowSource(const ViewLine* line, int low, int high) {
  DrawnRow d;
  d.known = true;
  d.left = Editor.window.left;
  d.width = Editor.window.width;
  d.exercise = Editor.modes.exercise;
  if (!line) return d;
  d.length = std::min(line->end - line->start + 1, static_cast<int>(d.text.size()));
  d.selectedFrom = std::clamp(low - line->start, 0, d.length);
  d.selectedTo = std::clamp(high - line->start, 0, d.length);
  if (d.selectedFrom >= d.selectedTo) d.selectedFrom = d.selectedTo = 0;
  return d;
}

bool SameSource(const DrawnRow& a, const DrawnRow& b) {
  return a.known && a.left == b.left && a.width == b.width && a.exercise == b.exercise &&
         a.selectedFrom == b.selectedFrom && a.selectedTo == b.selectedTo && a.length == b.length;
}

// Draws a window row (a line of the view, or a blank row below the text)
// unless it shows that already.
void DrawRow(int row, const ViewLine* line, int low, int high) {
  // Only on the whole screen as the window are the row's cells where the
  // record says.
  const TextWindow window = CurrentWindow();
  if (window.left != 1 || window.top != 1 || row < 1 || row > kScreenRows || Editor.window.left < 1 ||
      Editor.window.left + Editor.window.width - 1 > kScreenColumns) {
    if (line) {
      DrawViewLine(*line, row, low, high);
    } else {
      GoTo(Editor.window.left, row);
      WriteText(Spaces(Editor.window.width).view());
    }
    return;
  }
  DrawnRow& drawn = drawnRows[static_cast<std::size_t>(row)];
  const DrawnRow now = RowSource(line, low, high);
  const auto n = static_cast<std::size_t>(std::max(now.length, 0));
  const std::size_t cellBytes = 2 * static_cast<std::size_t>(now.width);
  const char* text = line ? Editor.buffer.text.view().data() + line->start : nullptr;
  const char* marks = line ? Editor.buffer.attributes.view().data() + line->start : nullptr;
  const uint8_t* cells = RowCells(row);
  if (SameSource(drawn, now) && (n == 0 || (std::memcmp(drawn.text.data(), text, n) == 0 &&
                                            std::memcmp(drawn.marks.data(), marks, n) == 0)) &&
      std::memcmp(drawn.cells.data(), cells, cellBytes) == 0)
    return;
  if (line) {
    DrawViewLine(*line, row, low, high);
  } else {
    GoTo(Editor.window.left, row);
    WriteText(Spaces(Editor.window.width).view());
  }
  drawn = now;
  if (n > 0) {
    std::memcpy(drawn.text.data(), text, n);
    std::memcpy(drawn.marks.data(), marks, n);
  }
  std::memcpy(drawn.cells.data(), cells, cellBytes);
}

}  // namespace

DisplayLine CutDisplayLine(std::string_view text, int start, int width, int last) {
  const int limit = start + width;
  const auto at = [&](int i) { return i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : '\0'; };
  int i = start;
  for (;; ++i) {
    const char c = at(i);
    if (c == kPageBreak || c == kHardBreak || i >= limit || i >= last) break;
  }
  if (i < limit) return {i, LineBreak::Break};
  // No break character within the width: break at the run of spaces
  // nearest the width, or cut a word longer than the width.
  i = std::min(limit - 1, last);
  while (i > start && at(i) != ' ') --i;
  while (i > start && at(i - 1) == ' ') --i;
  return i == start ? DisplayLine{limit - 1, LineBreak::Full} : DisplayLine{i, LineBreak::Wrap};
}

int LineEnd(int start) {
  return CutDisplayLine(Editor.buffer.text.view(), start, Editor.window.width, LastIndex()).end;
}

void ResetEditorScreen() {
  ResetColourStack();
  PushColour(kLightGrey, kBlue);
  Editor.lineStarts.Reset();
  Editor.topLine = 1;
  Editor.cursorColumn = Editor.window.left;
  Editor.cursorRow = Editor.window.top;
  Editor.cursorLineStart = 0;
  drawnRows.fill(DrawnRow{});
}

void DrawEditor(std::string_view lastToken) {
  const EditString& text = Editor.buffer.text;
  KeepCursorAndSelectionInText();
  const int cursor = Editor.buffer.cursor;

  // Quick cursor moves within the display line of the last full update.
  if (lastToken == key::Left && WhereColumn() > Editor.window.left && text[cursor] != kPageBreak &&
      text[cursor] != kHardBreak) {
    GoTo(WhereColumn() - 1, WhereRow());
    return;
  }
  if (lastToken == key::Right && cursor >= Editor.cursorLineStart && LineEnd(Editor.cursorLineStart) >= cursor) {
    GoTo(WhereColumn() + 1, WhereRow());
    return;
  }

  DrawStatusRows();

  // Up to the cursor's line when it lies above the view, then down one
  // display line at a time until it is shown; the view never passes a page
  // break, so the cursor's page comes to the top.
  Editor.lineStarts[1] = 0;
  Editor.topLine = std::max(Editor.topLine, 1);
  while (Editor.topLine > 1 && cursor < Editor.lineStarts[Editor.topLine]) --Editor.topLine;
  // The view's top starts at or before the cursor, so it holds at least one
  // line, and each step moves the top down past one: this always ends.
  while (!LayOutView(cursor) && !viewLines.empty()) {
    ++Editor.topLine;
    Editor.lineStarts[Editor.topLine] = viewLines.front().end + 1;
  }
  if (viewLines.empty()) {  // no text at all, not even the end mark
    Editor.cursorColumn = Editor.window.left;
    Editor.cursorRow = Editor.window.top;
    Editor.cursorLineStart = 0;
  }

  const int low = std::min(Editor.buffer.selectionStart, Editor.buffer.selectionEnd);
  const int high = std::max(Editor.buffer.selectionStart, Editor.buffer.selectionEnd);
  int row = Editor.window.top;
  for (const ViewLine& line : viewLines) DrawRow(row++, &line, low, high);
  SetTextAttribute(kNormal);
  for (; row < Editor.window.top + Editor.window.height; ++row) DrawRow(row, nullptr, low, high);
  UseAttribute(colourStack[static_cast<std::size_t>(std::max(colourDepth - 1, 0))]);
  GoTo(Editor.cursorColumn, Editor.cursorRow);
}

// ---- Colour stack -------------------------------------------------------------------

void ResetColourStack() { colourDepth = 0; }

void PushColour(int foreground, int background) {
  const uint8_t a = Attribute(foreground, background);
  if (colourDepth < static_cast<int>(colourStack.size())) colourStack[static_cast<std::size_t>(colourDepth++)] = a;
  UseAttribute(a);
}

void PopColour() {
  if (colourDepth > 0) --colourDepth;
  UseAttribute(colourDepth > 0 ? colourStack[static_cast<std::size_t>(colourDepth - 1)] : kNormal);
}

void PushInverse() {
  const uint8_t top = colourDepth > 0 ? colourStack[static_cast<std::size_t>(colourDepth - 1)] : kNormal;
  const int foreground = ((top >> 7) & 1) * 16 + (top & 15);
  const int background = (top >> 4) & 7;
  PushColour((foreground & 8) + background, foreground & 7);
}

// ---- Frame and strings ------------------------------------------------------------

Str255 Spaces(int n) { return RepeatChar(n, ' '); }

Str255 RepeatChar(int n, char c) {
  char run[255];
  n = std::clamp(n, 0, 255);
  std::fill_n(run, n, c);
  return Str255(std::string_view(run, static_cast<std::size_t>(n)));
}

void DrawFrame(int top, int left, int rows, int width, bool fill, std::string_view title) {
  constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9',
                 kHorizontal = '\xC4', kVertical = '\xB3';
  FrameTitle = title;
  const int t = static_cast<int>(FrameTitle.size());
  const int before = (width - t - 2) / 2;
  const int after = width - t - before;
  GoTo(left, top);
  WriteChar(kTopLeft);
  WriteText(RepeatChar(before, kHorizontal).view());
  WriteText(FrameTitle.view());
  WriteText(RepeatChar(after, kHorizontal).view());
  WriteChar(kTopRight);
  for (int i = 1; i <= rows; ++i) {
    GoTo(left, top + i);
    WriteChar(kVertical);
    if (fill) {
      WriteText(Spaces(width).view());
    } else {
      GoTo(left + width + 1, top + i);
    }
    WriteChar(kVertical);
  }
  GoTo(left, top + rows);
  WriteChar(kBottomLeft);
  WriteText(RepeatChar(width, kHorizontal).view());
  WriteChar(kBottomRight);
  GoTo(1, 1);
}
