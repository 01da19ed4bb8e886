#include "documents/textstore.h"

#include <algorithm>

#include "console/console.h"
#include "console/dos.h"
#include "documents/document.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "rules/rulesrecord.h"


namespace {

// The read position of NextBufferLine, valid during one SplitEditBuffer.
int readPosition = 0;
// How the line it cut last ended, and each line of the last split: a
// paragraph end, a page break, a wrap (a blank) or nothing.
char lastEnding = 0;
std::array<char, kMaxLines + 1> lineEndings{};

}  // namespace


void BuildPageLines(const PageGridRecord& grid, int page) {
  if (page < 1 || page > kMaxPages) return;
  for (int L = 1; L <= kPageLines; ++L) {
    int n = kPageLines * (page - 1) + L;
    LineText& line = Doc.store.Lines[n];
    LineText& marks = Doc.store.Marks[n];
    line.clear();
    marks.clear();
    for (int j = 1; j <= std::min(grid.TokenCount[L], kPageTokens); ++j) {
      const PageToken& token = grid.Tokens[L][j];
      line += token.text;
      const char flag = token.selected ? Marked : Unmarked;
      for (char c : token.text.view()) marks += IsWordLetter(c) ? flag : Marked;
    }
  }
}

int FirstWordWidth(std::string_view line) {
  const int length = static_cast<int>(line.size());
  if (length == 0) return 0;
  // Leading blanks count as the word's: a wrap leaves the rest of its run
  // of blanks at the next line's start, however long the run.
  std::size_t at = line.find_first_not_of(' ');
  if (at != std::string_view::npos) at = line.find(' ', at);
  return at == std::string_view::npos ? length + 1 : static_cast<int>(at) + 1;
}

namespace {

// How a line joins the next one by its length alone: a line cut at the
// full width goes on as it was (a word or a run of blanks longer than a
// line); a line end was typed when the next line's first word would still
// have fitted after it with the blank of a wrap, else it was a wrap. An
// empty next line counts as a word of one: only a wrap at the 70th column
// is followed by one.
char JoinByLength(std::string_view line, std::string_view next, bool pageEnd) {
  const int length = static_cast<int>(line.size());
  if (length == 0) return pageEnd ? kPageBreak : kHardBreak;
  if (length == kLineWidth) return '\0';
  // Nor is a shorter line of blanks a wrap's: a wrap's line ends before the
  // run of blanks it wraps at, and a run that begins a line is cut at the
  // full width.
  if (line.find_first_not_of(' ') == std::string_view::npos) return kHardBreak;
  const int w = next.empty() ? 1 : FirstWordWidth(next);
  return length + w < kLineWidth ? kHardBreak : ' ';
}

}  // namespace

LineJoin ReadLineJoin(std::string_view line, std::string_view next, bool pageEnd) {
  // A wrap never leaves a blank at its line's end, and a line cut at the
  // full width ends in one only when it is all blanks: such a line was ended
  // by the teacher. When the line without that blank would not read as a
  // paragraph's end, the blank is the writer's mark of one, no part of the
  // text. On a page's last line, where an empty line is the page's end, a
  // line of blanks is always marked.
  const std::size_t length = line.size();
  const bool endsInBlank = length > 0 && line.back() == ' ';
  if (!endsInBlank || length > kLineWidth ||
      (length == kLineWidth && line.find_first_not_of(' ') == std::string_view::npos))
    return {JoinByLength(line, next, pageEnd), false};
  const std::string_view unmarked = line.substr(0, length - 1);
  const bool blanks = unmarked.find_first_not_of(' ') == std::string_view::npos;
  return {kHardBreak, (pageEnd && blanks) || JoinByLength(unmarked, next, pageEnd) != kHardBreak};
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
  int last = std::clamp(Doc.store.LineCount, 0, kMaxLines);
  if (Doc.store.TextLines >= 0) {
    last = std::min(last, Doc.store.TextLines);
  } else {
    while (last > 1 && Doc.store.Lines[last].empty()) --last;
  }
  const std::string_view marked(&Marked, 1);
  for (int i = 1; i < last; ++i) {
    const LineText& line = Doc.store.Lines[i];
    const LineJoin join = ReadLineJoin(line, Doc.store.Lines[i + 1], i % kPageLines == 0);
    const std::size_t kept = line.size() - (join.endMark ? 1 : 0);
    AppendToEditBuffer(line.view().substr(0, kept), Doc.store.Marks[i].view().substr(0, kept), false);
    if (join.character != 0) AppendToEditBuffer(std::string_view(&join.character, 1), marked, false);
  }
  if (last > 0) AppendToEditBuffer(Doc.store.Lines[last], Doc.store.Marks[last], false);
}

namespace {

// One line cut off text at pos: the characters it takes (a page break that
// ends it included), where the next line begins, and how it ended.
struct Cut {
  int taken;
  int next;
  char ending;  // the paragraph end or page break it was cut at, a blank for a wrap, else 0
};

Cut CutLine(std::string_view text, int pos, int width) {
  const DisplayLine d = CutDisplayLine(text, pos, width, static_cast<int>(text.size()) - 1);
  const char c = text[static_cast<std::size_t>(d.end)];
  switch (d.kind) {
    case LineBreak::Wrap:
      return {d.end - pos, d.end + 1, ' '};
    case LineBreak::Full:
      return {width, pos + width, 0};
    case LineBreak::Break:
      break;
  }
  if (c == kHardBreak) return {d.end - pos, d.end + 1, kHardBreak};
  return {d.end - pos + 1, d.end + 1, c == kPageBreak ? kPageBreak : '\0'};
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
  lastEnding = c.ending;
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

// A paragraph end the lines cannot show by their lengths is marked with a
// blank at its line's end, which the reader takes off again. From the last
// line up: a mark can change how the line before reads (a line of blanks
// grows its first word).
void MarkParagraphEnds(int lines) {
  for (int i = lines - 1; i >= 1; --i) {
    if (lineEndings[static_cast<std::size_t>(i)] != kHardBreak) continue;
    LineText& line = Doc.store.Lines[i];
    const LineJoin join = ReadLineJoin(line, Doc.store.Lines[i + 1], i % kPageLines == 0);
    if ((join.character == kHardBreak && !join.endMark) || line.size() == LineText::kMax) continue;
    line += ' ';
    Doc.store.Marks[i] += Marked;
  }
}

// Cuts the edit buffer into lines of at most width characters, the first
// of at most firstWidth; false when 150 lines were not enough and text was
// left over.
bool SplitAtWidth(int width, int firstWidth) {
  int i = 0;
  bool restart = true;
  for (;;) {
    if (i == kMaxLines) {
      Doc.store.LineCount = kMaxLines;
      LineText rest, restMarks;
      return !NextBufferLine(rest, restMarks, width, false);
    }
    ++i;
    LineText& line = Doc.store.Lines[i];
    LineText& marks = Doc.store.Marks[i];
    const bool more = NextBufferLine(line, marks, i == 1 ? firstWidth : width, restart);
    restart = false;
    if (!more) {
      Doc.store.LineCount = i - 1;
      return true;
    }
    lineEndings[static_cast<std::size_t>(i)] = lastEnding;
    if (!line.empty() && line.back() == kPageBreak) {
      line.cut(line.size() - 1);
      marks.cut(line.size());
      while (i < kMaxLines && i % kPageLines != 0) {
        ++i;
        Doc.store.Lines[i].clear();
        Doc.store.Marks[i].clear();
        lineEndings[static_cast<std::size_t>(i)] = kPageBreak;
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
  int n = std::clamp(Doc.store.LineCount, 0, kMaxLines);
  while (n > 0 && Doc.store.Lines[n].empty()) --n;
  return n;
}

}  // namespace

void SplitEditBuffer() {
  // The editor gives back only text that fits in 150 lines at its width;
  // a loaded text that does not (left with a second Esc, or an emergency
  // copy) is kept with lines as wide as the store allows rather than losing
  // the end of the text. The file holds the name in front of the first
  // line: it leaves room for the longest one, or at least for this one.
  const bool fits = SplitAtWidth(kLineWidth, kLineWidth) ||
                    SplitAtWidth(kLineLength, kLineLength - kLongestFileName) ||
                    SplitAtWidth(kLineLength, kLineLength - static_cast<int>(Doc.textName.size()));
  // The text as it will read back: pages made by a page break with no text
  // after the last one that holds some are no pages of a file; empty lines
  // that end a page followed by such pages only fill it. Empty paragraphs
  // at the end stay, on a page of their own too.
  int& n = Doc.store.TextLines;
  n = Doc.store.LineCount;
  int lastWithText = n;
  while (lastWithText > 0 && Doc.store.Lines[lastWithText].empty()) --lastWithText;
  bool pageAfter = false;
  for (int i = lastWithText + 1; i <= n; ++i) pageAfter |= lineEndings[static_cast<std::size_t>(i)] == kPageBreak;
  const int lastPageLine = kPageLines * std::max(1, (lastWithText + kPageLines - 1) / kPageLines);
  // A line cut at a blank in its last column and followed by a paragraph
  // end keeps the empty line after it: that line is what tells the reader
  // the blank was there.
  const bool blankKept = lastWithText > 0 && lastWithText < n &&
                         lineEndings[static_cast<std::size_t>(lastWithText)] == ' ';
  if (pageAfter && n > lastPageLine) n = std::max(lastWithText + (blankKept ? 1 : 0), 1);
  // Only the text's own lines are marked: a mark on a line after them would
  // make a page of text of it.
  if (fits && Doc.store.Lines[1].size() <= kLineWidth) MarkParagraphEnds(n);
}

void EditTextStore(bool& textChanged, bool& marksChanged, EditorServices& program) {
  // The lines as loaded: a pass that gives others (a loaded line wider than
  // the editor is cut again) changes the text, and the records count words
  // on the new lines, so both must be saved.
  static std::array<LineText, kMaxLines + 1> before;
  const int beforeCount = UsedLines();
  std::copy_n(Doc.store.Lines.begin(), beforeCount + 1, before.begin());
  FlattenTextStore();
  SetWindow(1, 1, kScreenColumns, kScreenRows);
  StoreServices services(program);
  EditText(6, 5, kPageLines, kLineWidth, "", 10500, textChanged, marksChanged, services);
  SplitEditBuffer();
  const int afterCount = UsedLines();
  if (afterCount != beforeCount || !std::equal(before.begin() + 1, before.begin() + beforeCount + 1,
                                               Doc.store.Lines.begin() + 1))
    textChanged = true;
  // An exercise names its text: a new text that was only marked (or given
  // rules) is saved with it, or the exercise would name a file not there.
  if ((marksChanged || RulesAttached) && !TextFileExists()) textChanged = true;
}
