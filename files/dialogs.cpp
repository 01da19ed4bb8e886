#include "files/dialogs.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/dos.h"
#include "console/mouse.h"
#include "files/filelist.h"
#include "files/nameentry.h"
#include "files/screencell.h"
#include "files/workdir.h"
#include "screen/pointer.h"

namespace {

// Code page 437 double-line box pieces.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kTeeLeft = '\xCC', kTeeRight = '\xB9', kHorizontal = '\xCD', kVertical = '\xBA';

constexpr int kBoxLeft = 19;
constexpr int kBoxRight = 61;
constexpr int kBoxInside = kBoxRight - kBoxLeft - 1;  // 41
constexpr int kEntryRow = 8;
constexpr int kFieldEnd = 59;
constexpr int kOpenCancelRow = 20;
constexpr int kSaveCancelRow = 9;

constexpr std::string_view kCancelLabel = " ANNULER : <ESC> ";

void DrawRule(int row, char left, char right) {
  WriteAt(kBoxLeft, row, left + std::string(kBoxInside, kHorizontal) + right);
}

void DrawSides(int row) {
  WriteAt(kBoxLeft, row, std::string(1, kVertical));
  WriteAt(kBoxRight, row, std::string(1, kVertical));
}

// The bottom border with " ANNULER : <ESC> " in columns 32-48.
void DrawCancelBorder(int row) {
  std::string side(12, kHorizontal);
  WriteAt(kBoxLeft, row, kBottomLeft + side + std::string(kCancelLabel) + side + kBottomRight);
}

void WriteTitle(std::string_view title) {
  WriteAt(37 - static_cast<int>(title.size()) / 2, 7, " " + std::string(title) + " ");
}

int FieldColumn(std::string_view label) { return 25 + static_cast<int>(label.size()); }
int FieldWidth(std::string_view label) { return std::max(1, kFieldEnd - FieldColumn(label) + 1); }

void WriteLabel(std::string_view label) { WriteAt(22, kEntryRow, std::string(label) + " : "); }

// Rows 1 and 25 cleared, in the colours current.
void ClearHeaderAndFooter() {
  SetWindow(1, 1, kScreenColumns, kScreenRows);
  GoTo(1, 1);
  ClearToEndOfLine();
  GoTo(1, kScreenRows);
  ClearToEndOfLine();
  GoTo(1, 1);
}

void DrawOpenFrame(std::string_view title, std::string_view label) {
  SetTextColour(1);
  SetBackground(7);
  ClearHeaderAndFooter();
  WriteText(" LACUNIER");
  SetTextColour(15);
  SetWindow(18, 7, 62, 20);
  ClearWindow();
  DrawRule(7, kTopLeft, kTopRight);
  for (int row = 8; row <= 19; ++row)
    if (row != 10) DrawSides(row);
  DrawRule(10, kTeeLeft, kTeeRight);
  DrawCancelBorder(kOpenCancelRow);
  WriteTitle(title);
  WriteAt(22, 9, "Choisir dans la liste : <ENTREE>");
  WriteLabel(label);
}

// The three-row box of the save dialog and the saving notice.
void DrawSmallBox() {
  SetTextColour(15);
  SetBackground(7);
  SetWindow(18, 7, 62, 9);
  ClearWindow();
  DrawRule(7, kTopLeft, kTopRight);
  DrawSides(8);
}

bool HasWildcard(const Str255& name) { return name.contains('*') || name.contains('?'); }

bool AnyEntryMatches(std::string_view mask, uint8_t attr) {
  SearchRec rec;
  FindFirst(mask, attr, rec);
  bool found = DosError == kDosOk;
  DosError = kDosOk;
  return found;
}

// A typed name without ".": true when it stands as typed (it matches with an
// extension of the pattern); otherwise it becomes the full path of the entry
// it names, or gets ".LXO", and the dialog browses. It is looked up where it
// will be opened, in WorkDir.
bool TypedNameStands(std::string_view pattern, Str255& name) {
  // "COURS\" is a folder to list as it is.
  if (name.ends_with("\\")) return false;
  const std::string path = ChosenPath(name);
  if (AnyEntryMatches(path + "." + std::string(pattern), kAttrAnyFile)) return true;
  if (AnyEntryMatches(path, kAttrDirectory))
    name = ExpandPath(path);
  else
    name += ".LXO";
  return false;
}

// The directory about to be listed, on the entry line: its last characters
// over a row of "." up to column 52.
void ShowDirectory(std::string_view label, const Str255& name) {
  int column = FieldColumn(label);
  WriteAt(column, kEntryRow, std::string(std::max(0, 52 - column + 1), '.'));
  std::size_t shown = static_cast<std::size_t>(std::max(0, 27 - static_cast<int>(label.size())));
  std::string_view text = name.view();
  if (text.size() > shown) text = text.substr(text.size() - shown);
  WriteAt(column, kEntryRow, text);
}

// A chosen directory entry: the parent of WorkDir for "<..>", otherwise the
// directory below it. A path too long for WorkDir and its mask is refused
// with the bell, and WorkDir is listed again.
void EnterDirectory(std::string_view pattern, Str255& name) {
  std::string dir(name.substr(1, name.size() - 2));
  if (dir == "..") {
    std::string parent(WorkDir.view());
    if (!parent.empty()) parent.pop_back();
    std::size_t cut = parent.find_last_of(":\\");
    name = cut == std::string::npos ? std::string() : parent.substr(0, cut + 1);
    return;
  }
  std::string path = WorkDir.str() + dir;
  if (path.size() + 1 + 2 + pattern.size() > Str255::kMax) {
    WriteChar('\a');
    path = WorkDir.str();
  }
  name = path;
}

// Lists and lets the user walk through directories until a file is chosen
// or the list is left (name empty).
void Browse(std::string_view pattern, std::string_view label, Str255& name) {
  const std::string dotPattern = "." + std::string(pattern);
  do {
    Str255 before = name;
    bool listed = false;
    bool isPath = name.contains(':') || name.contains('\\');
    if (isPath && !name.contains(dotPattern) && !name.ends_with("\\")) name += '\\';
    if (name.ends_with("\\")) {
      ShowDirectory(label, name);
      name += "*" + dotPattern;
    }
    if (name.empty() || HasWildcard(name)) {
      int count = ListDirectory(label, ChosenPath(name.empty() ? "*" + dotPattern : name.str()));
      listed = true;
      if (ChooseFromList(name, count)) name.clear();
    }
    if (name.starts_with("<")) EnterDirectory(pattern, name);
    // A name that is neither a path nor a listing would come round unchanged.
    if (!listed && name == before) break;
  } while (!name.empty() && (!name.contains('.') || name.contains("..")));
}

}  // namespace

bool OpenDialog(std::string_view pattern, std::string_view title, std::string_view label,
                Str255& name) {
  MousePresent = ResetMouse();
  DrawOpenFrame(title, label);
  bool cancelled;
  do {
    cancelled = NameEntry(FieldColumn(label), kEntryRow, FieldWidth(label), kOpenCancelRow, name);
    if (cancelled) break;
    bool browse = name.empty();
    if (!name.empty() && !name.contains('.')) browse = !TypedNameStands(pattern, name);
    if (browse) Browse(pattern, label, name);
  } while (name.empty() || HasWildcard(name));
  StripSpaces(name);
  return !cancelled;
}

bool SaveDialog(std::string_view title, std::string_view label, Str255& name) {
  MousePresent = ResetMouse();
  SetTextColour(15);
  SetBackground(7);
  ClearHeaderAndFooter();
  DrawSmallBox();
  DrawCancelBorder(kSaveCancelRow);
  WriteTitle(title);
  WriteLabel(label);
  bool cancelled;
  do {
    cancelled = NameEntry(FieldColumn(label), kEntryRow, FieldWidth(label), kSaveCancelRow, name);
    StripSpaces(name);
  } while (!cancelled && (name.empty() || HasWildcard(name)));
  return !cancelled;
}

void SavingNotice(std::string_view title, std::string_view text) {
  DrawSmallBox();
  DrawRule(9, kBottomLeft, kBottomRight);
  WriteAt(29, 9, " Sauvegarde en cours ");
  WriteTitle(title);
  // Inside the box (columns 22-60); a longer path keeps its end, the name.
  constexpr std::size_t kRoom = 39;
  std::string shown(text);
  if (shown.size() > kRoom) shown = "..." + shown.substr(shown.size() - (kRoom - 3));
  WriteAt(22, kEntryRow, shown);
}

bool FileExists(std::string_view name) {
  const std::string path = ChosenPath(name);
  TextFile f;
  if (FileOpenRead(f, path) == kDosOk) {
    FileClose(f);
    return true;
  }
  // A file that cannot be read is there all the same: it must never be taken
  // for a new one. The search finds ordinary files only.
  return name.find_first_of("*?") == std::string_view::npos && AnyEntryMatches(path, 0);
}
