// The records a document's text and marks are kept in: the store of its
// lines and the records of its exercise file. Big, so each is one record for
// the whole run, emptied in place rather than replaced.
#pragma once

#include <array>

#include "console/bstring.h"

constexpr int kMaxLines = 150;
constexpr int kPageLines = 15;
constexpr int kMaxPages = kMaxLines / kPageLines;
// A line of the store holds any line a text file can hold (255 bytes), so
// a loaded line reaches the editor whole, to be cut again at its width.
constexpr int kLineLength = 255;
constexpr int kLineWidth = 70;  // lines that come back from the editor
// The name written in front of the first line of a text file: an 8.3 name.
constexpr int kLongestFileName = 12;
using LineText = Str<kLineLength>;

// Arrays are indexed from 1, as lines and pages are counted; entry 0 is
// unused. Line i is line (i - 1) mod 15 + 1 of page (i - 1) div 15 + 1.
struct TextStoreRecord {
  std::array<LineText, kMaxLines + 1> Lines;
  std::array<LineText, kMaxLines + 1> Marks;  // one Unmarked/Marked byte per character
  int LineCount = 0;
  // Lines 1 .. TextLines are the text, empty paragraphs at its end included;
  // the lines after them only fill its last page. -1 when that is not known
  // (empty lines at the end then fill the page).
  int TextLines = -1;
  // Empties the store. Assigning a fresh record would write all of it (and
  // build it on the stack first); the lines of a store that never held them
  // stay untouched.
  void Clear() {
    for (int i = 0; i <= kMaxLines; ++i) {
      if (!Lines[i].empty()) Lines[i].clear();
      if (!Marks[i].empty()) Marks[i].clear();
    }
    LineCount = 0;
    TextLines = -1;
  }
};

// The most records an exercise file holds.
constexpr int kMaxRecords = 800;
constexpr int kRecordChars = 25;

// The records of the exercise being loaded, Records[1..RecordCount].
struct MarkRecordTable {
  Str<kRecordChars> Records[kMaxRecords + 1];
  int RecordCount = 0;
  void Clear() {
    for (auto& r : Records) r.clear();
    RecordCount = 0;
  }
};
