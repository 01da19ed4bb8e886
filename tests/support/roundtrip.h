// What is saved is what was shown: the round trip of a document through the
// real editor, the save flow, the writers and the readers, on the scripted
// console. A case is a document to start from (new, or a text file as any
// program may have written it, lines of up to 255 bytes, with or without an
// exercise) and a stream of keys, clicks and drags for one edit pass: typing
// of any character, paragraph and page ends, long words and long lines, the
// editing keys, cut and paste, and every marking command, up to the limits.
// Shared by the randomized test and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/scripted/scripted.h"

namespace roundtrip {

// The numbers a case is drawn from: a seeded generator, or fuzz bytes (past
// their end every draw is 0).
class Source {
 public:
  explicit Source(uint32_t seed) : rng_(seed), seeded_(true) {}
  Source(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // 0 .. n - 1 (n >= 1).
  int Below(int n);
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::mt19937 rng_;
  bool seeded_ = false;
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

struct Case {
  bool newText = true;
  std::vector<std::string> lines;    // the loaded text file's lines, code page 437
  std::vector<std::string> records;  // its exercise file's records; none: no exercise
  std::vector<std::string> steps;    // the edit pass, one description per step
  Script edits;                      // the same steps, ending with Esc
};

Case MakeCase(Source& source);

// Runs the case on a scratch folder that becomes drive C: (emptied first).
// Edits, saves through the save flow (accepting the names it proposes),
// loads the document back and edits it again, saves both files and loads
// and saves once more. Empty when everything held: the reloaded document
// has the lines and word marks that were saved, its editor shows the text,
// the marks and the exercise view of the pass before saving, every
// character typed and kept is still there, and the second save writes the
// bytes of the first. Otherwise what went wrong first.
std::string Check(const Case& c, const std::string& drive);

// The case, readably, for a failure report.
std::string Describe(const Case& c);

}  // namespace roundtrip
