// The one-line editor in which a file name is typed in the file dialogs.
#pragma once

#include "console/bstring.h"

// At most this many characters can be typed into a name.
constexpr int kNameEntryMax = 63;

// Edits name in the field that starts at screen (column, row) and is width
// columns wide; the field shows "." where the name does not reach. Accepts
// the characters of a DOS path or wildcard, letters upper-cased, and rings
// for anything else. Ends on ENTER or ESC; with a mouse, a click on
// " ANNULER : <ESC> " (columns 32-48 of cancelRow) cancels and a click
// anywhere else confirms. Returns true when cancelled; name holds what the
// field holds either way. The text cursor is off afterwards.
bool NameEntry(int column, int row, int width, int cancelRow, Str255& name);

// Removes every blank.
void StripSpaces(Str255& name);
