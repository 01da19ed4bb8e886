// The movement keys of the editor, the same in text and exercise mode: by
// characters, words, display lines and pages, and to a window position for
// clicks and drags. Some move the view too, through Editor.topLine and Editor.lineStarts;
// all of them know that the view ends at the first page break below its top.
#pragma once

#include <string_view>

// Left and Right; false when the cursor was already at that end of the text
// (the next screen update is then a full one).
bool CursorLeft();
bool CursorRight();
void LineUp();
void LineDown();
void CursorToLineStart();  // Home
void CursorToLineEnd();    // End: the line's break character, or the end mark
void PageUp();
void PageDown();
void CursorToTextStart();  // Ctrl+Home, Ctrl+PgUp
void CursorToTextEnd();    // Ctrl+End, Ctrl+PgDn
void TabRight();
void TabLeft();
void WordLeft();
void WordRight();

// Puts the cursor at window column x (from 0) and row y (from 1): on the
// line's last character when x is beyond it, on the page's last line when y
// is below it, never on or after the page break below the view.
void PlaceCursor(int x, int y);

// Runs the movement key named by a command token (key::Left, key::PgDn, ...).
// False when the token is not a movement key. moved is false only for Left
// and Right at the ends of the text.
bool RunMovementKey(std::string_view command, bool& moved);
