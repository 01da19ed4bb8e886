#include "documents/textstore.h"

#include <algorithm>

#include "console/console.h"
#include "console/dos.h"
#include "documents/document.h"
#include "editor/editbuffer.h"
#include "editor/edittext.h"
#include "rules/rulesrecord.h"

TextStoreRecord TextStore;
PageGridRecord PageGrid;

namespace {

// The read position of NextBufferLine, valid during one SplitEditBuffer.
int readPosition = 0;

}  // namespace

// Only the counts: a token is read only below its line's count and every
// field of it is written when it is filled, so the grid's memory is touched
// only as far as a page uses it.
void ClearPageGrid() { PageGrid.TokenCount.fill(0); }

void ClearTextStore() {
  // Assigning a fresh record would write all of it (and build it on the
  // stack first); the lines of a store that never held them stay untouched.
  for (int i = 0; i <= kMaxLines; ++i) {
    if (!TextStore.Lines[i].empty()) TextStore.Lines[i].clear();
    if (!TextStore.Marks[i].empty()) TextStore.Marks[i].clear();
  }
  TextStore.LineCount = 0;
}

void BuildPageLines(int page) {
  if (page < 1 || page > kMaxPages) return;
  for (int L = 1; L <= kPageLines; ++L) {
    int n = kPageLines * (page - 1) + L;
    LineText& line = TextStore.Lines[n];
    LineText& marks = TextStore.Marks[n];
    line.clear();
    marks.clear();
    for (int j = 1; j <= std::min(PageGrid.TokenCount[L], kPageTokens); ++j) {
      const PageToken& token = PageGrid.Tokens[L][j];
      line += token.text;
      const char flag = token.selected ? Marked : Unmarked;
      for (char c : token.text.view()) marks += IsWordLetter(c) ? flag : Marked;
    }
  }
}

int FirstWordWidth(std::string_view line) {
  const int length = static_cast<int>(line.size());
  if (length == 0) return 0;
  std::size_t at;
  if (line[0] == ' ') {
    at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) return length + 1;
    if (at + 1 > 8) return 1;  // more than seven leading blanks
    at = line.find(' ', at);
  } else {
    at = line.find(' ');
  }
  return at == std::string_view::npos ? length + 1 : static_cast<int>(at) + 1;
}

void AppendToEditBuffer(std::string_view text, std::string_view attributes, bool start) {
  if (start) {
    Editor.buffer.text.assign(text);
    Editor.buffer.attributes.assign(attributes);
  } else {
    Editor.buffer.text.append(text);
    Editor.buffer.attributes.append(attributes);
  }
}

void FlattenTextStore() {
  // The edit buffer has room for a full store of 255-character lines, so
  // nothing here is ever cut.
  AppendToEditBuffer("", "", true);
  int last = std::clamp(TextStore.LineCount, 0, kMaxLines);
  while (last > 1 && TextStore.Lines[last].empty()) --last;
  const std::string_view marked(&Marked, 1);
  for (int i = 1; i < last; ++i) {
    const LineText& line = TextStore.Lines[i];
    const int w = FirstWordWidth(TextStore.Lines[i + 1]);
    if (line.empty() && i % kPageLines == 0) {
      AppendToEditBuffer(std::string_view(&kPageBreak, 1), marked, false);
    } else if (line.size() == kLineWidth && !line.contains(' ')) {
      // A full line without a blank is a word longer than the line, cut
      // without losing a character: it goes on in the next line as it was.
      AppendToEditBuffer(line, TextStore.Marks[i], false);
    } else {
      // A line end was typed when the next line's first word would still
      // have fitted after it; otherwise it was only a wrap. A wrap never
      // leaves a blank at the end of its line: such a line ended where the
      // teacher ended it.
      const bool typed = kLineWidth - static_cast<int>(line.size()) > w ||
                         (line.ends_with(" ") && line.size() < kLineWidth);
      AppendToEditBuffer(line, TextStore.Marks[i], false);
      AppendToEditBuffer(typed ? std::string_view(&kHardBreak, 1) : " ", marked, false);
    }
  }
  if (last > 0) AppendToEditBuffer(TextStore.Lines[last], TextStore.Marks[last], false);
}

namespace {

// One line cut off text at pos: the characters it takes (a page break that
// ends it included), and where the next line begins.
struct Cut {
  int taken;
  int next;
};

Cut CutLine(std::string_view text, int pos, int width) {
  const int available = static_cast<int>(text.size()) - pos;
  const std::string_view piece = text.substr(pos, std::min(width, available));
  const std::size_t hard = piece.find(kHardBreak);
  const std::size_t page = piece.find(kPageBreak);
  std::size_t cut = hard;
  bool pageCut = false;
  if (page != std::string_view::npos && (hard == std::string_view::npos || page < hard)) {
    cut = page;
    pageCut = true;
  }
  if (cut == std::string_view::npos && static_cast<int>(piece.size()) == width) {
    cut = piece.rfind(' ');
    if (cut != std::string_view::npos) {
      // Back to the first blank of the run that ends there: the run's other
      // blanks begin the next line.
      while (cut > 0 && piece[cut - 1] == ' ') --cut;
    }
  }
  if (cut != std::string_view::npos)
    return {static_cast<int>(cut) + (pageCut ? 1 : 0), pos + static_cast<int>(cut) + 1};
  if (static_cast<int>(piece.size()) == width) return {width, pos + width};
  return {static_cast<int>(piece.size()), static_cast<int>(text.size()) + 1};  // past the terminating zero
}

// Walks the lines text gives, as SplitEditBuffer stores them (a page break
// fills its page with empty lines), calling line(number, start, length) for
// each; length leaves out a page break that ends the line.
template <typename OnLine>
void WalkLines(std::string_view text, int width, OnLine line) {
  int i = 0;
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    const Cut c = CutLine(text, pos, width);
    const bool pageEnd = c.taken > 0 && text[pos + c.taken - 1] == kPageBreak;
    line(++i, pos, c.taken - (pageEnd ? 1 : 0));
    if (pageEnd)
      while (i % kPageLines != 0) line(++i, pos + c.taken, 0);
    pos = c.next;
  }
}

}  // namespace

bool NextBufferLine(LineText& line, LineText& marks, int width, bool restart) {
  const EditString& text = Editor.buffer.text;
  if (restart) readPosition = 0;
  if (readPosition >= text.length) {
    line = std::string_view(&kEndMarkChar, 1);
    return false;
  }
  const Cut c = CutLine(text.view(), readPosition, width);
  line = text.view().substr(readPosition, c.taken);
  marks = Editor.buffer.attributes.view().substr(readPosition, c.taken);
  readPosition = c.next;
  return true;
}

StoredSize MeasureStoredText(std::string_view text, std::string_view marks) {
  StoredSize size;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* m = reinterpret_cast<const unsigned char*>(marks.data());
  const int marked = static_cast<int>(std::min(text.size(), marks.size()));
  WalkLines(text, kLineWidth, [&](int i, int start, int length) {
    size.lines = i;
    if (i == kMaxLines + 1) size.firstBeyond = start;
    // The exercise writer's records: one per word of the line whose first
    // letter is marked.
    bool letterBefore = false;
    for (int j = start, end = std::min(start + length, marked); j < end; ++j) {
      const bool letter = kWordLetterTable[t[j]];
      size.records += letter & !letterBefore & (m[j] == Marked);
      letterBefore = letter;
    }
  });
  return size;
}

namespace {

// Cuts the edit buffer into lines of at most width characters, the first
// of at most firstWidth; false when 150 lines were not enough and text was
// left over.
bool SplitAtWidth(int width, int firstWidth) {
  int i = 0;
  bool restart = true;
  for (;;) {
    if (i == kMaxLines) {
      TextStore.LineCount = kMaxLines;
      LineText rest, restMarks;
      return !NextBufferLine(rest, restMarks, width, false);
    }
    ++i;
    LineText& line = TextStore.Lines[i];
    LineText& marks = TextStore.Marks[i];
    const bool more = NextBufferLine(line, marks, i == 1 ? firstWidth : width, restart);
    restart = false;
    if (!more) {
      TextStore.LineCount = i - 1;
      return true;
    }
    if (!line.empty() && line.back() == kPageBreak) {
      line.cut(line.size() - 1);
      marks.cut(line.size());
      while (i < kMaxLines && i % kPageLines != 0) {
        ++i;
        TextStore.Lines[i].clear();
        TextStore.Marks[i].clear();
      }
    }
  }
}

// The editor's text as SplitEditBuffer will get it: the final paragraph end
// in place of the end mark. A letter typed or a deletion changes the records
// by at most one a line (a word cut at a line's start); far enough below
// their number, they are not counted again.
StoreMeasure MeasureEditedText(bool marksMayGrow) {
  static EditString finished;
  static int records = 0;
  const int E = EndMarkPosition();
  finished.assign(Editor.buffer.text.view().substr(0, std::max(E, 0)));
  finished.append(std::string_view(&kHardBreak, 1));
  const bool count = marksMayGrow || records + kMaxLines >= kMaxRecords;
  const StoredSize size = MeasureStoredText(finished.view(), count ? Editor.buffer.attributes.view() : "");
  if (count) records = size.records;
  return {size.lines, size.firstBeyond, records, records <= kMaxRecords};
}

// The program's services, with the store's room measured.
class StoreServices final : public EditorServices {
 public:
  explicit StoreServices(EditorServices& program) : program_(program) {}
  bool KeepsStore() const override { return true; }
  StoreMeasure MeasureStore(bool marksMayGrow) override { return MeasureEditedText(marksMayGrow); }
  void ShowRules() override { program_.ShowRules(); }
  void MarkFromWordList() override { program_.MarkFromWordList(); }
  void PrintText() override { program_.PrintText(); }

 private:
  EditorServices& program_;
};

bool TextFileExists() {
  TextFile f;
  if (Doc.textName.empty() || FileOpenRead(f, Doc.dir.view() + Doc.textName.view()) != kDosOk) return false;
  FileClose(f);
  return true;
}

// Lines 1 .. count of the store, trailing empty lines left out: what the
// text file holds of the document.
int UsedLines() {
  int n = std::clamp(TextStore.LineCount, 0, kMaxLines);
  while (n > 0 && TextStore.Lines[n].empty()) --n;
  return n;
}

}  // namespace

void SplitEditBuffer() {
  // The editor gives back only text that fits in 150 lines at its width;
  // a loaded text that does not (left with a second Esc, or an emergency
  // copy) is kept with lines as wide as the store allows rather than losing
  // the end of the text. The file holds the name in front of the first
  // line: it leaves room for the longest one, or at least for this one.
  if (SplitAtWidth(kLineWidth, kLineWidth)) return;
  if (SplitAtWidth(kLineLength, kLineLength - kLongestFileName)) return;
  SplitAtWidth(kLineLength, kLineLength - static_cast<int>(Doc.textName.size()));
}

void EditTextStore(bool& textChanged, bool& marksChanged, EditorServices& program) {
  // The lines as loaded: a pass that gives others (a loaded line wider than
  // the editor is cut again) changes the text, and the records count words
  // on the new lines, so both must be saved.
  static std::array<LineText, kMaxLines + 1> before;
  const int beforeCount = UsedLines();
  std::copy_n(TextStore.Lines.begin(), beforeCount + 1, before.begin());
  FlattenTextStore();
  SetWindow(1, 1, kScreenColumns, kScreenRows);
  StoreServices services(program);
  EditText(6, 5, kPageLines, kLineWidth, "", 10500, textChanged, marksChanged, services);
  SplitEditBuffer();
  const int afterCount = UsedLines();
  if (afterCount != beforeCount || !std::equal(before.begin() + 1, before.begin() + beforeCount + 1,
                                               TextStore.Lines.begin() + 1))
    textChanged = true;
  // An exercise names its text: a new text that was only marked (or given
  // rules) is saved with it, or the exercise would name a file not there.
  if ((marksChanged || RulesAttached) && !TextFileExists()) textChanged = true;
}
