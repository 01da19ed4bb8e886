// Every key press and mouse click the editor and the main menu act on arrives
// as a key token: a single character, or "$" and a key name ("$F10",
// "$Shift-CR", "$G" for Left, "$MOUSE"). Clicks on the labels of the status
// rows become the token of the key the label names. The tokens the program
// names, its key sets and the labels' zones are in editor/keytokens.h.
#pragma once

#include <array>
#include <string_view>

#include "console/bstring.h"

using KeyToken = Str255;

// Names of the character codes 0 to 32 (30 is "TS").
extern const std::array<std::string_view, 33> ControlKeyNames;
// Names of the scan codes 0 to 140 that follow a zero character code; "0"
// for a scan code without a key of its own. Arrows: "H" up, "B" down, "G"
// left, "D" right.
extern const std::array<std::string_view, 141> ExtendedKeyNames;

// The pointer relative to the editor's text window (Editor.window): column
// from 0, row from 1, as clicks are placed. Read in one driver query, so that
// the column and the row belong to the same moment.
struct WindowCell {
  int column;
  int row;
};
WindowCell PointerInTextWindow();

// Waits for a key or a mouse button and returns the first event that the
// caller accepts: a character of allowedChars, a key whose token occurs in
// allowedKeys, a press inside the editor's text window ("$MOUSE", returned
// while the button is still held) or a click on a status-row label (after
// release). Clicks are placed by the window of the last editor start, which
// the main menu's reads use too.
// Everything else is dropped without a sign.
KeyToken ReadKeyToken(std::string_view allowedChars, std::string_view allowedKeys);
