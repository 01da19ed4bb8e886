// Shows the edit buffer in its window: display lines broken at spaces, a
// view that stops at the first page break below its top line and scrolls to
// keep the cursor visible, the selection and the marks in colour, and the two
// status rows with their key labels. Also the colour stack and the frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/bstring.h"
#include "editor/session.h"  // the window and the view

// The title last drawn by DrawFrame (the print header uses it).
extern Str255 FrameTitle;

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
