/*
 * Builds the sorted directory listing in FileList and lets the user pick an entry from it page by
 * page. ListDirectory runs first: it searches files, then subdirectories, and sorts them;
 * ChooseFromList then gets only the count and reads the entries from FileList. A leading "<" marks
 * an entry as a directory, both for the sort here and for the dialog that receives the name. The
 * searches signal their end through DosError, so both loops set it back to kDosOk.
 */
#include "files/filelist.h"

#include <string>
#include <utility>

#include "console/console.h"
#include "console/dos.h"
#include "console/mouse.h"
#include "files/screencell.h"
#include "files/workdir.h"
#include "screen/pointer.h"

FileListEntries FileList;

namespace {

constexpr std::size_t kDotPosition = 8;  // 0-based: position 9

void AddEntry(int& count, std::string_view text) {
  if (count < kFileListMax) FileList.entry[count++] = text;
}

void ListFiles(std::string_view mask, int& count) {
  SearchRec rec;
  FindFirst(mask, 0, rec);
  while (DosError == kDosOk && count < kFileListMax) {
    AddEntry(count, rec.name);
    FindNext(rec);
  }
  DosError = kDosOk;
}

// Only plain directories: one with any other attribute bit is not listed, nor
// a file without extension that the mask also finds. Below a root the
// search gives ".." too.
void ListSubdirectories(int& count) {
  SearchRec rec;
  FindFirst(WorkDir.str() + "*.", kAttrDirectory, rec);
  while (DosError == kDosOk && count < kFileListMax) {
    if (rec.attr == kAttrDirectory && rec.name != ".") AddEntry(count, "<" + rec.name + ">");
    FindNext(rec);
  }
  DosError = kDosOk;
}

void ShowNothingFound(std::string_view label) {
  WriteAt(22, 8, std::string(32, ' '));
  WriteAt(22, 8, std::string(label) + " : AUCUN FICHIER PRESENT");
  WaitForKeyOrClick();
}

bool IsDirectoryEntry(const Str<25>& e) { return e.starts_with("<"); }

// "TOTO.LXO" becomes "TOTO    .LXO"; a name without extension gets nine
// blanks in front.
void PadEntry(Str<25>& e) {
  // TOTO.LXO has its dot at 4 and gets 4 blanks; a dot already at 8 needs none.
  std::size_t dot = e.find('.');
  if (dot == std::string_view::npos)
    e.insert(0, std::string(kDotPosition + 1, ' '));
  else if (dot < kDotPosition)
    e.insert(dot, std::string(kDotPosition - dot, ' '));
}

// Extension, ".", then the padded name: files group by extension.
std::string SortKey(const Str<25>& e) {
  // "<" sorts after the digits and before the capital letters, so directories stand ahead of files
  // ending in .LXO.
  if (IsDirectoryEntry(e)) return e.str();
  // "TOTO    .LXO" gives "LXO.TOTO    ". Without an extension, the nine blanks put the whole name
  // where the extension is read, so it sorts among the extensions.
  return std::string(e.substr(kDotPosition + 1)) + "." + std::string(e.substr(0, kDotPosition));
}

// ---- The chooser ----------------------------------------------------------

constexpr int kListLeft = 30;
constexpr int kListRight = 59;
constexpr int kListTop = 11;
constexpr int kListBottom = 18;  // the window goes one row further, so that
                                 // writing the last cell never scrolls
constexpr int kEnter = 13, kEsc = 27, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81;
constexpr int kNoCode = -1;

// Entries count from 1: entries 1 to 8 give 1, entry 9 gives 9.
int PageFirst(int selected) { return (selected - 1) / kFileListPage * kFileListPage + 1; }

void DrawPage(int& selected, int count, bool highlight) {
  // The chooser moves selected without checking it: page down from 6 of 10 makes 14, which is
  // brought back to 10 here, for the caller too.
  if (selected < 1) selected = 1;
  if (selected > count) selected = count;
  int first = PageFirst(selected);
  int last = std::min(first + kFileListPage - 1, count);
  for (int i = first; i <= last; ++i) {
    bool lit = highlight && i == selected;
    SetTextColour(lit ? 15 : 0);
    SetBackground(lit ? 0 : 7);
    WriteAt(kListLeft, kListTop + i - first, FileList.entry[i - 1]);
    ClearToEndOfLine();
  }
  SetTextColour(0);
  SetBackground(7);
  for (int row = kListTop + last - first + 1; row <= kListBottom; ++row) {
    GoToCell(kListLeft, row);
    ClearToEndOfLine();
  }
  // Written last, because clearing the rows would wipe the marks.
  if (first > 1) WriteAt(58, kListTop, "\xAE\xAE");
  if (last < count) WriteAt(58, kListBottom, "\xAF\xAF");
}

// A click becomes a code; a click on an entry selects it.
int ClickCode(int& selected, int count) {
  Cell c = ClickCell();
  int column = c.column + 1;
  int row = c.row + 1;
  if (row == 20 && column >= 32 && column <= 48) return kEsc;
  if (column >= 58 && column <= 59 && row == kListTop) return kPgUp;
  if (column >= 58 && column <= 59 && row == kListBottom) return kPgDn;
  if (column >= kListLeft && column <= 48 && row >= kListTop && row <= kListBottom) {
    int entry = PageFirst(selected) + row - kListTop;
    // A click below the last entry of a short page chooses nothing.
    if (entry <= count) {
      selected = entry;
      return kEnter;
    }
  }
  return kNoCode;
}

int ReadListCode(int& selected, int count) {
  if (MousePresent) ShowPointer();
  int code;
  if (WaitForKeyOrClick()) {
    code = ClickCode(selected, count);
  } else {
    code = ReadKey();
    // An extended key reads as 0 first; the second read fetches its scan code, such as 72 for the
    // up arrow.
    if (code == 0) code = ReadKey();
  }
  if (MousePresent) HidePointer();
  return code;
}

}  // namespace

// Run this once per listing: a padded entry without a dot would get nine more blanks.
void SortFileList(int count) {
  std::array<std::string, kFileListMax> keys;
  for (int i = 0; i < count; ++i) {
    Str<25>& e = FileList.entry[i];
    if (!IsDirectoryEntry(e)) PadEntry(e);
    keys[i] = SortKey(e);
  }
  for (int p = 0; p < count - 1; ++p) {
    int m = p;
    for (int j = p + 1; j < count; ++j)
      if (keys[j] < keys[m]) m = j;
    if (m != p) {
      std::swap(FileList.entry[p], FileList.entry[m]);
      std::swap(keys[p], keys[m]);
    }
  }
}

int ListDirectory(std::string_view label, std::string_view mask) {
  int count = 0;
  ListFiles(mask, count);
  // The whole directory path: cutting it would name another directory.
  WorkDir = SplitPath(ExpandPath(mask)).dir;
  // Searches the WorkDir just set, and gets only the room the files left: after 255 files, none.
  ListSubdirectories(count);
  FileList.count = count;
  if (count == 0)
    ShowNothingFound(label);
  else
    SortFileList(count);
  return count;
}

bool ChooseFromList(Str255& name, int count) {
  if (count <= 0) return true;
  SetWindow(kListLeft, kListTop, kListRight, kListBottom + 1);
  SetTextColour(0);
  int selected = 1;
  // The key or click that ended the entry line must not choose an entry at once.
  DiscardKeys();
  WaitForButtonUp();
  int code;
  do {
    DrawPage(selected, count, true);
    code = ReadListCode(selected, count);
    switch (code) {
      case kUp: --selected; break;
      case kDown: ++selected; break;
      case kPgUp: selected -= kFileListPage; break;
      case kPgDn: selected += kFileListPage; break;
      default: break;
    }
  } while (code != kEnter && code != kEsc);
  bool cancelled = code == kEsc;
  DrawPage(selected, count, !cancelled);
  if (!cancelled) name = FileList.entry[selected - 1];
  // Back to the window and colours of the open dialog's frame.
  SetWindow(18, 7, 62, 20);
  SetTextColour(15);
  SetBackground(7);
  return cancelled;
}
