#include "documents/textstore.h"

#include "console/console.h"
#include "editor/editbuffer.h"
#include "editor/edittext.h"

TextStoreRecord TextStore;
PageGridRecord PageGrid;

namespace {

bool IsSeparatorOrBreak(char c) {
  return c == ' ' || c == kPageBreak || c == kHardBreak ||
         SeparatorChars.find(c) != std::string_view::npos;
}

// The read position of NextBufferLine, valid during one SplitEditBuffer.
int readPosition = 0;

}  // namespace

// Only the counts: a token is read only below its line's count and every
// field of it is written when it is filled, so the grid's memory is touched
// only as far as a page uses it.
void ClearPageGrid() { PageGrid.TokenCount.fill(0); }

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
      for (char c : token.text.view()) marks += IsSeparatorOrBreak(c) ? Marked : flag;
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
    EditBuffer.text.assign(text);
    EditBuffer.attributes.assign(attributes);
  } else {
    EditBuffer.text.append(text);
    EditBuffer.attributes.append(attributes);
  }
}

void FlattenTextStore() {
  // The edit buffer has room for a full store of 100-character lines, so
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
    } else {
      // A line end was typed when the next line's first word would still
      // have fitted after it; otherwise it was only a wrap.
      const bool typed = kLineWidth - static_cast<int>(line.size()) > w;
      AppendToEditBuffer(line, TextStore.Marks[i], false);
      AppendToEditBuffer(typed ? std::string_view(&kHardBreak, 1) : " ", marked, false);
    }
  }
  if (last > 0) AppendToEditBuffer(TextStore.Lines[last], TextStore.Marks[last], false);
}

bool NextBufferLine(LineText& line, LineText& marks, int width, bool restart) {
  const EditString& text = EditBuffer.text;
  if (restart) readPosition = 0;
  if (readPosition >= text.length) {
    line = std::string_view(&kEndMarkChar, 1);
    return false;
  }
  const int available = text.length - readPosition;
  const std::string_view piece = text.view().substr(readPosition, std::min(width, available));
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
  const std::size_t taken = cut == std::string_view::npos ? piece.size() : cut + (pageCut ? 1 : 0);
  line = piece.substr(0, taken);
  marks = EditBuffer.attributes.view().substr(readPosition, taken);
  if (cut != std::string_view::npos)
    readPosition += static_cast<int>(cut) + 1;
  else if (static_cast<int>(piece.size()) == width)
    readPosition += width;
  else
    readPosition = text.length + 1;  // past the terminating zero
  return true;
}

namespace {

// Cuts the edit buffer into lines of at most width characters; false when
// 150 lines were not enough and text was left over.
bool SplitAtWidth(int width) {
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
    const bool more = NextBufferLine(line, marks, width, restart);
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

}  // namespace

void SplitEditBuffer() {
  // A loaded document of long lines can take more than 150 lines once cut
  // at the editor's width; its lines are then kept as wide as the store
  // allows rather than losing the end of the text.
  if (!SplitAtWidth(kLineWidth)) SplitAtWidth(kLineLength);
}

void EditTextStore(bool& textChanged, bool& marksChanged) {
  FlattenTextStore();
  SetWindow(1, 1, kScreenColumns, kScreenRows);
  EditText(6, 5, kPageLines, kLineWidth, "", 10500, textChanged, marksChanged);
  SplitEditBuffer();
}
