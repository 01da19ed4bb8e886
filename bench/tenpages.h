// The 10-page document the benchmarks work on: 150 lines of French-looking
// words, 15 to a page, each page ending with an empty line so that it keeps
// its page break. Every third line is marked. About 5,600 characters: the
// editor holds at most kTextLimit (6,383), and a fuller text would refuse
// what the benchmarks type.
#pragma once

#include <string>

#include "documents/textstore.h"
#include "documents/document.h"

inline std::string TenPagesLine(int i) {
  static const char* words[] = {"le", "petit", "chaperon", "rouge", "marchait", "dans", "la",
                                "grande", "foret", "sombre", "et", "chantait"};
  std::string line;
  if (i % kPageLines != 0) {
    for (int w = 0; line.size() < 36; ++w) {
      if (!line.empty()) line += ' ';
      line += words[(i * 7 + w) % 12];
    }
  }
  return line;
}

// The first `pages` pages of it. A document of ten full pages has no room
// for a line more: the editor refuses any key that would add one.
inline void FillPages(int pages) {
  Doc.store = TextStoreRecord{};
  for (int i = 1; i <= pages * kPageLines; ++i) {
    std::string line = TenPagesLine(i);
    Doc.store.Lines[i] = line;
    Doc.store.Marks[i] = std::string(line.size(), (i % 3 == 0) ? Marked : Unmarked);
  }
  Doc.store.LineCount = pages * kPageLines;
}

inline void FillTenPages() { FillPages(kMaxPages); }
