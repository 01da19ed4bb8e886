// What the folder commands (`--site`, `--bilans`) share: the folder named on
// the command line and the files in it.
#pragma once

#include <string>
#include <vector>

// folder: `given` ending with '/'; names: its regular files, sorted. On
// failure the French complaint is on stderr and the result false.
bool ReadCommandFolder(const char* given, std::string& folder, std::vector<std::string>& names);
