// The open and save dialogs, the notice shown while a file is written, and
// the test of a chosen file.
#pragma once

#include <string_view>

#include "console/bstring.h"

// Asks for a file to read: a typed name, or one chosen from a list of the
// files that match "*." + pattern ("lx*", "_*") and of the directories to
// walk through. Returns false when the user cancelled in the entry line.
// With true, name is not empty and holds no blank or wildcard: a chosen
// NAME.EXT (WorkDir is the directory it was listed in), a typed name with
// "." as typed, a typed name without "." that matches with an extension as
// typed, or one that matches nothing with ".LXO" added. Typed names are
// looked up, and listed, from WorkDir: the caller opens ChosenPath(name).
bool OpenDialog(std::string_view pattern, std::string_view title, std::string_view label,
                Str255& name);

// Asks for the name to write under. Returns false when the user cancelled;
// with true, name is not empty and holds no blank or wildcard. Leaves
// WorkDir alone.
bool SaveDialog(std::string_view title, std::string_view label, Str255& name);

// Shows the box " Sauvegarde en cours " with the title and the text, and
// returns at once; the box stays.
void SavingNotice(std::string_view title, std::string_view text);

// Whether name, taken from WorkDir (ChosenPath), is a file: one that opens
// for reading, or one that exists but cannot be read.
bool FileExists(std::string_view name);
