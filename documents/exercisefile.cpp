#include "documents/exercisefile.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/dos.h"
#include "documents/document.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "files/workdir.h"
#include "rules/rulesrecord.h"


namespace {

template <std::size_t N>
void UpperCase(Str<N>& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

// An exercise written with LF line ends is one line to the file services;
// it is read whole up to this size (800 records and their header fit).
constexpr std::size_t kFirstLineRoom = 64 * 1024;

// Opens name in the document's folder; the DOS code.
int OpenAsDocument(std::string_view name) {
  return FileOpenRead(DocumentFile, Doc.dir.str() + std::string(name));
}

// name with its extension (after the last "." of the file name part)
// replaced by ext; a name without one gets ext appended.
Str<30> WithExtension(std::string_view name, std::string_view ext) {
  std::size_t start = name.find_last_of("\\:");
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t dot = name.find('.', start);
  Str<30> result = name.substr(0, dot);
  result += ext;
  return result;
}

// A decimal number as the records write it (a sign allowed); anything else,
// and a number too large to be a page, line or word, counts as 0.
int RecordNumber(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i == s.size() || s.size() - i > 9) return 0;
  int value = 0;
  for (std::size_t j = i; j < s.size(); ++j) {
    if (s[j] < '0' || s[j] > '9') return 0;
    value = value * 10 + (s[j] - '0');
  }
  return s[0] == '-' ? -value : value;
}

// Whether DocumentFile, just opened under Doc.openName, begins with its own
// name, as the text of an exercise must. A first line that cannot be read
// counts as one: reading the page reports it.
bool CarriesItsName() {
  std::string raw;
  if (FileReadLine(DocumentFile, raw, Str255::kMax) != kDosOk) return true;
  Str255 line(raw);
  Unscramble(line, Doc.openName.view());
  return !line.empty() && line.starts_with(Doc.openName.view());
}

// Opens the text an exercise header names, beside the exercise (a folder in
// the header counts from there), under the name that folder has for it
// (blanks and control characters are no part of a name), else with ".LXO"
// or ".LXD" for its extension (exercises of other origins name their text
// with another extension than the file has on disk). The first that carries
// its own name is the document's text, and its folder the document's; with
// none the document is abandoned.
ReadProblem OpenNamedText(std::string_view header) {
  PathParts parts = SplitPath(ExpandPath(PathFrom(Doc.dir.view(), header)));
  const Str<30> named(To83Name(parts.name + parts.ext));
  ReadError problem = ReadError::NotFound;
  if (!named.empty() && parts.dir.size() <= Str255::kMax) {
    for (std::string_view ext : {"", ".LXO", ".LXD"}) {
      Doc.openName = ext.empty() ? named : WithExtension(named, ext);
      if (!ext.empty() && Doc.openName == named) continue;
      const std::string path = parts.dir + Doc.openName.str();
      int error = FileOpenRead(DocumentFile, path);
      if (error == kDosAccessDenied) problem = ReadError::Unreadable;
      if (error != kDosOk) continue;
      bool matches = CarriesItsName();
      FileClose(DocumentFile);
      if (matches && FileOpenRead(DocumentFile, path) == kDosOk) {
        if (parts.dir != Doc.dir.view()) {
          Doc.exerciseDir = Doc.dir;
          Doc.headerFolder = header.substr(0, header.find_last_of("\\:") + 1);
        }
        Doc.dir = parts.dir;
        return {};
      }
    }
  }
  Doc.openName = named;
  return {problem, Doc.openName};
}

// The records of an exercise with LF line ends, which came with its header
// in one line: one per LF, cut as the record reader cuts them.
void AddLfRecords(std::string_view rest) {
  while (!rest.empty() && Doc.records.RecordCount < kMaxRecords) {
    std::size_t lf = rest.find('\n');
    Doc.records.Records[++Doc.records.RecordCount] = rest.substr(0, lf);
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
}

// The records read so far are kept; a file that failed once is not read
// further.
ReadError ReadRecords() {
  std::string record;
  ReadError failed = ReadError::None;
  while (Doc.records.RecordCount < kMaxRecords && DocumentLinesLeft(failed)) {
    if (FileReadLine(DocumentFile, record, kRecordChars) != kDosOk) return ReadError::Unreadable;
    Doc.records.Records[++Doc.records.RecordCount] = record;
  }
  return failed;
}

// Selects word w (from 1) of page line l, when the line has that many words.
void SelectWord(PageGridRecord& grid, int l, int w) {
  int words = 0;
  for (int t = 1; t <= grid.TokenCount[l]; ++t) {
    if (grid.Tokens[l][t].separator) continue;
    if (++words == w) {
      grid.Tokens[l][t].selected = true;
      return;
    }
  }
}

}  // namespace

Str<kRecordChars> FormatMarkRecord(int page, int line, int word) {
  Str<kRecordChars> r;
  for (int n : {page, line, word}) {
    r += kPound;
    r += std::to_string(n);
  }
  return r;
}

OpenResult OpenDocumentFile(bool first) {
  UpperCase(Doc.openName);
  FileClose(DocumentFile);
  int error = OpenAsDocument(Doc.openName);
  // A file that is there but cannot be read is reported as it is, and no
  // other file is taken for it.
  if (error != kDosOk && error != kDosAccessDenied && first && !Doc.openName.empty()) {
    for (char last : {'E', 'X'}) {
      Doc.openName[Doc.openName.size() - 1] = last;
      error = OpenAsDocument(Doc.openName);
      if (error == kDosOk || error == kDosAccessDenied) break;
    }
  }
  if (error != kDosOk)
    return {{error == kDosAccessDenied ? ReadError::Unreadable : ReadError::NotFound, Doc.openName}, {}};
  // The name the folder has for the file: the text's key and the name saved.
  Doc.openName = To83Name(Doc.openName);
  if (!first || !(Doc.openName.ends_with(".LXE") || Doc.openName.ends_with(".LXX"))) return {};

  Doc.exerciseName = Doc.openName;
  std::string line;
  if (FileReadLine(DocumentFile, line, kFirstLineRoom) != kDosOk) {
    FileClose(DocumentFile);
    return {{ReadError::Unreadable, Doc.openName}, {}};
  }
  // With LF line ends the header ends at the first LF and the records
  // follow it.
  std::string_view firstLine = line;
  std::size_t lf = firstLine.find('\n');
  Str255 header = firstLine.substr(0, std::min<std::size_t>(lf, kHeaderChars));
  std::size_t pound = header.find(kPound);
  if (pound != std::string_view::npos) {
    rulesCode = header.substr(pound + 1, kRulesCodeChars);
    RulesLoaded = true;
    header.cut(pound);
  }
  if (lf != std::string_view::npos) AddLfRecords(firstLine.substr(lf + 1));
  OpenResult result;
  result.records.error = ReadRecords();
  if (result.records) result.records.name = Doc.openName;
  FileClose(DocumentFile);
  result.failure = OpenNamedText(header);
  return result;
}

void ApplyMarkRecords(PageGridRecord& grid, int page) {
  if (Doc.records.RecordCount == 0 || Doc.records.Records[1].empty()) return;
  for (int r = 1; r <= Doc.records.RecordCount; ++r) {
    const Str<kRecordChars>& record = Doc.records.Records[r];
    if (record.starts_with(std::string_view(&kPound, 1))) {
      // "£p£l£w": p up to the second pound sign, l up to the third, w the rest.
      std::string_view rest = record.substr(1);
      int numbers[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        std::size_t end = k < 2 ? rest.find(kPound) : std::string_view::npos;
        numbers[k] = RecordNumber(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
      auto [p, l, w] = numbers;
      if (p == page && l >= 1 && l <= kPageLines && w >= 1) SelectWord(grid, l, w);
    } else {
      for (int l = 1; l <= kPageLines; ++l)
        for (int t = 1; t <= grid.TokenCount[l]; ++t)
          if (grid.Tokens[l][t].text == record.view()) grid.Tokens[l][t].selected = true;
    }
  }
}

bool WriteExerciseFile(std::string_view path, std::string_view textFolder) {
  TextFile f;
  if (FileCreate(f, path) != kDosOk) return false;
  Str255 header = textFolder;
  header += Doc.textName;
  if (RulesLoaded || RulesAttached) {
    header += kPound;
    header += rulesCode;
  }
  bool written = FileWriteLine(f, header.view()) == kDosOk;
  for (int i = 1; written && i <= Doc.store.LineCount; ++i) {
    const auto& text = Doc.store.Lines[i];
    const auto& marks = Doc.store.Marks[i];
    std::size_t n = text.size();
    std::size_t pos = 0;
    int words = 0;
    while (pos < n && written) {
      while (pos < n && IsSeparatorOrBlank(text[pos])) ++pos;
      if (pos == n) break;
      std::size_t first = pos;
      while (pos < n && !IsSeparatorOrBlank(text[pos])) ++pos;
      ++words;
      // A word is marked by the mark of its first letter.
      if (first < marks.size() && marks[first] == Marked)
        written = FileWriteLine(f, FormatMarkRecord((i - 1) / kPageLines + 1,
                                                    (i - 1) % kPageLines + 1, words).view()) == kDosOk;
    }
  }
  if (!written) {
    FileAbandon(f);
    return false;
  }
  return FileClose(f) == kDosOk;
}
