// Absolute screen positions and the waits that the file dialogs share. The
// dialogs place everything by screen column and row, whatever text window is
// current.
#pragma once

#include <string_view>

// Moves the cursor to a 1-based screen cell inside the current window.
void GoToCell(int column, int row);
// Writes text from a 1-based screen cell in the current colours.
void WriteAt(int column, int row, std::string_view text);
// Polls until a key is waiting or, when a mouse answered, the left button is
// down; reads nothing. True when it is the button (the one query that saw a
// quick click down, so callers must not ask again).
bool WaitForKeyOrClick();
// When a mouse answered, polls until the left button is up.
void WaitForButtonUp();
