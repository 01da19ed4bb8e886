// Every key press and mouse click the editor and the main menu act on arrives
// as a key token: a single character, or "$" and a key name ("$F10",
// "$Shift-CR", "$G" for Left, "$MOUSE"). Clicks on the labels of the status
// rows become the token of the key the label names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/bstring.h"

using KeyToken = Str255;

// Names of the character codes 0 to 32 (30 is "TS").
extern const std::array<std::string_view, 33> ControlKeyNames;
// Names of the scan codes 0 to 140 that follow a zero character code; "0"
// for a scan code without a key of its own. Arrows: "H" up, "B" down, "G"
// left, "D" right.
extern const std::array<std::string_view, 141> ExtendedKeyNames;

struct AccentEntry {
  std::string_view token;
  char character;
};
// Tokens replaced by one character once accepted (Alt+E gives é, ...).
extern const std::array<AccentEntry, 12> AccentMap;

// The editor's text window as the reader classifies clicks: left column,
// top row - 1, width, height. Set by each editor start; the main menu's
// reads use what the last editor run left.
struct MouseWindowRecord {
  uint8_t left = 5;
  uint8_t topOrigin = 5;
  uint8_t width = 70;
  uint8_t height = 15;
};
extern MouseWindowRecord MouseWindow;

// The pointer's cell within the current window, counted from 1, as
// PointerColumn and PointerRow give it, but read in one driver query so that
// the column and the row belong to the same moment.
struct WindowCell {
  int column;
  int row;
};
WindowCell PointerCell();

// The keys the editor accepts (by substring).
extern const std::string_view EditorKeySet;

// Waits for a key or a mouse button and returns the first event that the
// caller accepts: a character of allowedChars, a key whose token occurs in
// allowedKeys, a press inside the text window ("$MOUSE", returned while the
// button is still held) or a click on a status-row label (after release).
// Everything else is dropped without a sign.
KeyToken ReadKeyToken(std::string_view allowedChars, std::string_view allowedKeys);
