// The document in memory: lines with their marks, grouped in pages of 15;
// the page grid the loader fills one page at a time; and the flattening into
// the edit buffer and the cutting back into lines around an edit pass.
#pragma once

#include <array>
#include <string_view>

#include "console/bstring.h"
#include "documents/storerecords.h"
#include "editor/editbuffer.h"  // the mark values
#include "editor/edittext.h"
#include "editor/textchars.h"   // the separators

// The page grid holds any line the store can hold, token for token (a line
// of one-letter words has as many tokens as characters): with fewer (the 35
// tokens of 25 characters older readers kept) a line lost its end on
// loading. The grid is static and zero from the start, and is cleared and
// filled only as far as a page uses it: its size costs no memory.
constexpr int kPageTokens = kLineLength;
constexpr int kTokenLength = kLineLength;

struct PageToken {
  Str<kTokenLength> text;
  bool separator = false;  // a run of SeparatorChars and blanks
  bool selected = false;   // a word the exercise file lists
};
struct PageGridRecord {
  std::array<int, kPageLines + 1> TokenCount{};                                // [1..15]
  std::array<std::array<PageToken, kPageTokens + 1>, kPageLines + 1> Tokens;  // [1..15][1..255]
  // Only the counts: a token is read only below its line's count and every
  // field of it is written when it is filled, so the grid's memory is touched
  // only as far as a page uses it.
  void Clear() { TokenCount.fill(0); }
};
// Writes lines 15 * (page - 1) + 1 .. 15 * page from the page grid.
void BuildPageLines(const PageGridRecord& grid, int page);

// The position just after the first word of a line, leading blanks included
// (0 for an empty line).
int FirstWordWidth(std::string_view line);
// How a line of the store joins the next when it is read into the editor:
// a paragraph end, a page break, the blank of a wrap, or nothing (0); and
// whether its last character is the writer's mark of a paragraph end (a
// blank that is no part of the text).
struct LineJoin {
  char character;
  bool endMark;
};
LineJoin ReadLineJoin(std::string_view line, std::string_view next, bool pageEnd);
// Fills the edit buffer from lines 1 to LineCount.
void FlattenTextStore();
// Refills Lines, Marks and LineCount from the edit buffer. The editor gives
// back only text that fits in 150 lines of 70 characters; anything larger
// (an emergency copy taken in the middle of editing) is cut at the store's
// full width instead.
void SplitEditBuffer();
// What a text (as the editor gives it back, ending in a paragraph end) with
// its marks takes in the store: its lines, counted past 150; the index where
// line 151 begins, or -1 when it all fits; and the records the exercise
// file would list for it (the file holds kMaxRecords).
struct StoredSize {
  int lines = 0;
  int firstBeyond = -1;
  int records = 0;
};
StoredSize MeasureStoredText(std::string_view text, std::string_view marks);
// start: the buffers become text and attributes; otherwise both are appended.
void AppendToEditBuffer(std::string_view text, std::string_view attributes, bool start);
// Cuts the next line of at most width characters off the edit buffer. At its
// end it returns false, line is the single character 0x04 and marks is left
// alone.
bool NextBufferLine(LineText& line, LineText& marks, int width, bool restart);


// One edit pass over the document: flatten, edit in the window of rows 6 to
// 20 and columns 5 to 74, cut back into lines. The two flags are the
// caller's; the editor sets them when the text or the marks change, and the
// text counts as changed too when the lines that come back are not the ones
// that went in. The editor asks `program` for its other parts; the store's
// room is measured here.
void EditTextStore(bool& textChanged, bool& marksChanged, EditorServices& program);
