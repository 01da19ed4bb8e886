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

// The index of the last character of the display line that begins at start:
// a page break, a paragraph end, the space that closes the end mark, or the
// first space of the run where a long line breaks; a word longer than the
// width is cut at the width.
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
