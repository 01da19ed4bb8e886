// The directory listing of the open dialog and the chooser that runs on it.
#pragma once

#include <array>
#include <string_view>

#include "console/bstring.h"

constexpr int kFileListMax = 255;
constexpr int kFileListPage = 8;

// File entries are padded so that their "." stands in position 9
// ("TOTO    .LXO"); directory entries read "<COURS>", the parent "<..>".
struct FileListEntries {
  std::array<Str<25>, kFileListMax> entry;  // entry[0] is the first
  int count = 0;
};
// The last listing, kept until the next one.
extern FileListEntries FileList;

// Lists the ordinary files that match mask, then the subdirectories of the
// mask's directory (and ".." below a root), sorted; makes that directory
// WorkDir. With nothing found, shows label + " : AUCUN FICHIER PRESENT" on
// the entry row and waits for a key or a click without reading it.
// Returns the count.
int ListDirectory(std::string_view label, std::string_view mask);

// Pads the file entries and sorts the first count entries of FileList:
// files grouped by extension, then by name; directories by their entry.
void SortFileList(int count);

// Lets the user pick one of the first count entries, in pages of 8 on rows
// 11-18 from column 30. Returns true when cancelled (ESC, a click on
// " ANNULER : <ESC> ", or count 0; name untouched); otherwise name is the
// chosen entry's text, blanks included.
bool ChooseFromList(Str255& name, int count);
