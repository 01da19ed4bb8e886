// The directory put before every chosen file name when a file is opened:
// empty, or ending with a backslash. Cleared at start-up, set by each
// directory listing of the file dialogs.
#pragma once

#include <string>
#include <string_view>

#include "console/bstring.h"

extern Str<255> WorkDir;

// The path of name taken from folder: name itself when it starts with a
// drive or at the root, else folder followed by name.
std::string PathFrom(std::string_view folder, std::string_view name);

// Where a name chosen or typed in a file dialog is looked up and opened.
inline std::string ChosenPath(std::string_view name) { return PathFrom(WorkDir.view(), name); }
