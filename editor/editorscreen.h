// Shows the edit buffer in its window: display lines broken at spaces, a
// view that stops at the first page break below its top line and scrolls to
// keep the cursor visible, the selection and the marks in colour, and the two
// status rows with their key labels. Also the colour stack and the frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/bstring.h"

// The text window of one editing pass, in screen cells. It keeps its values
// after the editor returns: the key reader places the main menu's clicks by
// it too.
struct EditorWindowRecord {
  int top = 6;
  int left = 5;
  int height = 15;
  int width = 70;
};
extern EditorWindowRecord EditorWindow;

// Where display lines begin, as far as the view has walked: entry k (from 1)
// is the text index of the k-th display line; entry 1 is always 0. It grows
// as the text needs, so no number of empty paragraphs can overrun it.
class LineStartTable {
 public:
  int& operator[](int k) {
    if (k < 1) k = 1;
    if (static_cast<std::size_t>(k) >= entries_.size()) entries_.resize(static_cast<std::size_t>(k) + 64, 0);
    return entries_[static_cast<std::size_t>(k)];
  }
  void Reset() { entries_.assign(1024, 0); }

 private:
  std::vector<int> entries_ = std::vector<int>(1024, 0);
};
extern LineStartTable LineStarts;
// The entry of LineStarts shown on the window's first row.
extern int TopLine;
// Left by the last full update: where the screen cursor was put, and where
// the display line holding the cursor began.
extern int CursorScreenColumn;
extern int CursorScreenRow;
extern int CursorLineStart;

// The title last drawn by DrawFrame (the print header uses it).
extern Str255 FrameTitle;

// The text does not fit the lines its store has room for (a loaded text,
// typing never makes one): the text view's row 25 says so.
extern bool TextTooLong;

// The one rule that cuts a text into lines, for the screen, the printout,
// the pupils' page and the text store alike: the display line of at most
// width characters that begins at start in text, whose last character is
// at last. It ends at a break character (a paragraph end, a page break, or
// the text's last character: Break), at the first blank of the run of
// blanks nearest the width (Wrap: the line shows that blank, the store
// drops it and the run's other blanks begin the next line), or, when no
// such run begins after the line's start (a word, or a run of blanks,
// longer than the line), at the full width (Full).
enum class LineBreak { Break, Wrap, Full };
struct DisplayLine {
  int end;  // index of the line's last character
  LineBreak kind;
};
DisplayLine CutDisplayLine(std::string_view text, int start, int width, int last);

// The index of the last character of the display line that begins at start
// in the edit buffer (CutDisplayLine at the window's width).
int LineEnd(int start);

// Empties the stack, puts the view at the text's start.
void ResetEditorScreen();
// Updates the screen after lastToken was handled ("" at the first call):
// only the cursor moves after a left or right arrow within its display line.
void DrawEditor(std::string_view lastToken);

// The colour stack: each operation makes the new top the console's colour.
void ResetColourStack();
void PushColour(int foreground, int background);
void PopColour();
void PushInverse();  // the top's colours swapped; intensity stays in front

// A single-line box of rows side rows (the bottom border drawn over the
// last) and inner width, with the title centred in the top border.
void DrawFrame(int top, int left, int rows, int width, bool fill, std::string_view title);

Str255 Spaces(int n);
Str255 RepeatChar(int n, char c);
