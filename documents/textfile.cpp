#include "documents/textfile.h"

#include <array>

#include "console/console.h"
#include "documents/document.h"
#include "documents/textstore.h"

namespace {

// Position i (from 1) takes key[i mod m], where key[0] stands for m itself.
unsigned KeyByte(std::string_view key, std::size_t i) {
  std::size_t m = key.size();
  if (m == 0) return 0;
  std::size_t r = i % m;
  return r == 0 ? static_cast<unsigned>(m) : static_cast<unsigned char>(key[r - 1]);
}

// A character of code 256 - n encodes to the key byte itself, which reads
// back as an encoded CR: such a line cannot be stored as it stands.
bool Collides(std::string_view text) {
  for (char c : text)
    if ((static_cast<unsigned char>(c) + text.size()) % 256 == 0) return true;
  return false;
}

// A line that the writer padded: it ends in blanks, and without some of
// them it would collide. The writer pads one blank more any line of this
// form that it did not pad, so the reader can take the one blank off.
bool ReadsAsPadded(std::string_view text) {
  for (std::size_t j = 1; j <= text.size() && text[text.size() - j] == ' '; ++j)
    if (Collides(text.substr(0, text.size() - j))) return true;
  return false;
}

// The key of the file being read: Doc.openName without drive or directory.
std::string_view ReadingKey() {
  std::string_view name = Doc.openName.view();
  std::size_t cut = name.find_last_of("\\:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

Str255 Scramble(std::string_view text, std::string_view key) {
  Str255 result;
  std::size_t n = std::min<std::size_t>(text.size(), Str255::kMax);
  for (std::size_t i = 1; i <= n; ++i) {
    unsigned k = KeyByte(key, i);
    unsigned v = (static_cast<unsigned char>(text[i - 1]) + k + n) % 256;
    if (v == 13) v = k;
    result += static_cast<char>(v);
  }
  return result;
}

void Unscramble(Str255& text, std::string_view key) {
  std::size_t n = text.size();
  for (std::size_t i = 1; i <= n; ++i) {
    unsigned k = KeyByte(key, i);
    unsigned v = text.byte(i - 1);
    if (v == k) v = 13;
    text[i - 1] = static_cast<char>((v + 512 - k - n % 256) % 256);
  }
}

Str255 EncodeTextLine(std::string_view text, std::string_view key) {
  Str255 padded = text;
  if (Collides(padded) || ReadsAsPadded(padded)) padded += ' ';
  // A second collision (only lines far wider than the writer's can have
  // one) is avoided at the price of blanks the reader keeps.
  while (Collides(padded) && padded.size() < Str255::kMax) padded += ' ';
  return Scramble(padded, key);
}

bool BlankLastPage(int lines) {
  for (int i = kPageLines * ((lines - 1) / kPageLines) + 1; i < lines; ++i)
    if (!Doc.store.Lines[i].empty()) return false;
  return Doc.store.Lines[lines].view().find_first_not_of(' ') == std::string_view::npos;
}

bool WriteTextFile(std::string_view path, std::string_view key) {
  // A first line that would not fit behind the name is refused, never cut.
  if (key.size() + Doc.store.Lines[1].size() > Str255::kMax) return false;
  TextFile f;
  if (FileCreate(f, path) != kDosOk) return false;
  // Only the text's own lines: the empty lines that fill its last page
  // would read back as text when one of them ends a paragraph after a wrap.
  int lines = std::max(Doc.store.LineCount, 1);
  if (Doc.store.TextLines > 0) lines = std::min(lines, Doc.store.TextLines);
  for (int i = 1; i <= lines; ++i) {
    Str255 text;
    if (i == 1) text = key;
    text += Doc.store.Lines[i];
    // A text that ends on a page's last line, or on a page of empty lines
    // (blanks at most on the last), says so with a blank: the reader
    // otherwise takes empty lines there for the ones that fill a page, or
    // such a page for none.
    if (i == lines && Doc.store.TextLines == lines && (lines % kPageLines == 0 || BlankLastPage(lines))) text += ' ';
    if (FileWriteLine(f, EncodeTextLine(text, key).view()) != kDosOk) {
      FileAbandon(f);
      return false;
    }
  }
  return FileClose(f) == kDosOk;
}

TextFile DocumentFile;
int PageLinesInFile = 0;

void CloseDocumentFile() { FileClose(DocumentFile); }

bool DocumentLinesLeft(ReadError& error) {
  if (!FileAtEnd(DocumentFile)) return true;
  // The error of a read that failed stays with the file: a read at its end
  // tells it.
  std::string none;
  if (FileReadLine(DocumentFile, none, 0) != kDosOk) error = ReadError::Unreadable;
  return false;
}

ReadError ReadTextLine(Str255& line, bool firstOfFile) {
  line.clear();
  std::string raw;
  if (FileReadLine(DocumentFile, raw, 255) != kDosOk) return ReadError::Unreadable;
  line = raw;
  std::string_view key = ReadingKey();
  // A first line without its name (an empty one included) is not this file's.
  if (firstOfFile) {
    Unscramble(line, key);
    if (line.empty() || !line.starts_with(key)) return ReadError::WrongFile;
  } else {
    if (line.empty()) return ReadError::None;
    Unscramble(line, key);
  }
  if (ReadsAsPadded(line.view())) line.cut(line.size() - 1);
  if (firstOfFile) line.erase(0, key.size());
  Str255 kept;
  for (char c : line.view())
    if (IsTextFileChar(c)) kept += c;
  line = kept;
  return ReadError::None;
}

void NextToken(Str255& line, Str255& token) {
  std::size_t k = 0;
  while (k < line.size() && IsSeparatorOrBlank(line[k])) ++k;
  if (k == 0)
    while (k < line.size() && !IsSeparatorOrBlank(line[k])) ++k;
  token = line.substr(0, k);
  line.erase(0, k);
}

// A line of the pages before the one read: only read, as nothing of it is
// kept.
static ReadError SkipTextLine() {
  std::string raw;
  return FileReadLine(DocumentFile, raw, 255) == kDosOk ? ReadError::None : ReadError::Unreadable;
}

ReadError ReadPage(PageGridRecord& grid, int page) {
  Str255 line;
  ReadError failed = ReadError::None;
  for (int skipped = 0; skipped < kPageLines * (page - 1) && DocumentLinesLeft(failed); ++skipped)
    if (ReadError e = SkipTextLine(); e != ReadError::None) return e;
  PageLinesInFile = 0;
  for (int l = 1; l <= kPageLines && DocumentLinesLeft(failed); ++l) {
    if (ReadError e = ReadTextLine(line, page == 1 && l == 1); e != ReadError::None) return e;
    PageLinesInFile = l;
    int count = 0;
    while (!line.empty()) {
      Str255 token;
      NextToken(line, token);
      if (count == kPageTokens) continue;
      ++count;
      grid.Tokens[l][count].text = token;
      grid.Tokens[l][count].separator = IsSeparatorOrBlank(token[0]);
      grid.Tokens[l][count].selected = false;
    }
    grid.TokenCount[l] = count;
  }
  if (failed != ReadError::None) return failed;
  Doc.lastPage = page;
  if (page >= kMaxPages) {
    Doc.lastPage = kMaxPages;
    return ReadError::None;
  }
  // Another page follows only when some later line holds text.
  while (DocumentLinesLeft(failed)) {
    if (ReadError e = ReadTextLine(line, false); e != ReadError::None) return e;
    if (!line.empty()) {
      Doc.lastPage = page + 1;
      break;
    }
  }
  return failed;
}
