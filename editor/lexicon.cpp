#include "editor/lexicon.h"

#include <string>

#include "console/console.h"
#include "console/dos.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "files/dialogs.h"
#include "files/workdir.h"

namespace {

// An entry is matched up to this many characters; the rest of a longer line
// is skipped.
constexpr std::size_t kEntryRoom = 255;
// FileReadLine only ends lines at CR. A list written with LF alone arrives as
// one long "line" holding all its entries, so that is read in whole (up to
// this much) and split at LF here. CR LF, CR alone and LF alone, even mixed,
// all end an entry.
constexpr std::size_t kReadRoom = 1 << 20;

void MarkWholeWords(std::string_view w, char value) {
  const EditString& text = Editor.buffer.text;
  const int length = static_cast<int>(w.size());
  // Occurrences lie within the document: the end mark keeps its own marks.
  const int end = EndMarkPosition();
  for (int pos = FindText(w, text, 0); pos != -1; pos = FindText(w, text, pos + 1)) {
    if (pos + length > end) break;
    if (pos > 0 && IsWordLetter(text[pos - 1])) continue;
    if (IsWordLetter(text[pos + length])) continue;
    // The words of the occurrence, whole by the test above; what stands
    // between them keeps the mark every separator has.
    for (int j = pos; j < pos + length; ++j)
      if (IsWordLetter(text[j])) Editor.buffer.attributes[j] = value;
  }
}

// Marks entry, and its capitalised form when it begins with a to z.
void MarkEntry(std::string_view entry, char value) {
  if (entry.empty()) return;
  MarkWholeWords(entry, value);
  // The same word at the start of a sentence. Accented initials have no
  // upper-case form this simple, and get no second pass.
  if (entry[0] >= 'a' && entry[0] <= 'z') {
    std::string capitalised(entry);
    capitalised[0] = static_cast<char>(capitalised[0] - 32);
    MarkWholeWords(capitalised, value);
  }
}

// The file to read for the name the dialog gave. A name typed without an
// extension comes back as typed when some NAME._* exists where it was typed
// for, as it does for the main loop, which adds the extension; here the list
// is that file.
bool OpenList(TextFile& f, std::string_view name) {
  const std::string path = ChosenPath(name);
  if (FileExists(name)) return FileOpenRead(f, path) == kDosOk;
  if (name.find('.') != std::string_view::npos) return false;
  SearchRec rec;
  FindFirst(path + "._*", 0, rec);
  bool found = DosError == kDosOk;
  DosError = 0;
  if (!found) return false;
  return FileOpenRead(f, SplitPath(path).dir + rec.name) == kDosOk;
}

void ApplyList(TextFile& f, char value) {
  std::string line;
  while (!FileAtEnd(f)) {
    // A read error ends the list there; what it marked before stays.
    if (FileReadLine(f, line, kReadRoom) != kDosOk) return;
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t lf = line.find('\n', start);
      if (lf == std::string::npos) lf = line.size();
      std::string_view entry = std::string_view(line).substr(start, lf - start).substr(0, kEntryRoom);
      if (!entry.empty()) MarkEntry(entry, value);
      start = lf + 1;
    }
  }
}

}  // namespace

void MarkFromWordList() {
  PushInverse();
  const char value = Editor.modes.inverted ? Unmarked : Marked;
  Str255 name;
  if (OpenDialog("_*", "Lexique", "SERIE", name)) {
    TextFile f;
    if (OpenList(f, name.view())) {
      ApplyList(f, value);
      FileClose(f);
    }
  }
  SetWindow(1, 1, 80, 25);
  PopColour();
  DrawEditor("");
}
