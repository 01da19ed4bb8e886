// The document in memory: the text store (lines and their marks) and the page
// grid through which a document is loaded one page at a time.
//
// All tables are indexed from 1, as lines, pages and tokens are counted:
// index 0 of every array is present but never used.
#pragma once

#include <string_view>

#include "console/bstring.h"

constexpr int kStoreLines = 150;  // lines of a document
constexpr int kPageLines = 15;    // lines of a page
constexpr int kMaxPages = 10;     // kStoreLines / kPageLines
constexpr int kLineChars = 100;   // characters of a stored line
constexpr int kPageTokens = 35;   // tokens kept of a loaded line
constexpr int kTokenChars = 25;   // characters kept of a loaded token

// Mark of a character, in the text store and in the edit buffer.
constexpr char Unmarked = 1;
constexpr char Marked = 2;

// Edit-buffer characters with a meaning for the store.
constexpr char HardBreak = 0x14;  // end of a line typed by the teacher
constexpr char PageBreak = 0x0C;  // end of a page
constexpr char EndMarker = 0x04;  // the line given back once the buffer is exhausted

// With the blank, these separate words in the text files, the exercise
// records and the page grid. Code page 437: 0xA8 is the inverted question
// mark, 0xAD the inverted exclamation mark.
constexpr std::string_view SeparatorChars = "\"'(-)%,;:!?\xA8\xAD.";

// Lines[i] is line (i - 1) % 15 + 1 of page (i - 1) / 15 + 1.
// Invariant: Marks[i] has one byte (Unmarked or Marked) per character of
// Lines[i]. Lines above LineCount are ignored.
struct TextStore {
  Str<kLineChars> Lines[kStoreLines + 1];
  Str<kLineChars> Marks[kStoreLines + 1];
  int LineCount = 0;
};

// One page being loaded: lines 1..15, tokens 1..TokenCount[line]. The tokens
// of a line alternate between runs of blanks and separators (Separator true)
// and words; Selected marks the words an exercise file lists.
struct PageGrid {
  int TokenCount[kPageLines + 1] = {};
  Str<kTokenChars> Token[kPageLines + 1][kPageTokens + 1];
  bool Separator[kPageLines + 1][kPageTokens + 1] = {};
  bool Selected[kPageLines + 1][kPageTokens + 1] = {};
};

// The one store and the one grid, kept for the whole run.
inline TextStore Store;
inline PageGrid Grid;

