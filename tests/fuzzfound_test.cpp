// Faults the fuzz targets found (tests/fuzz), kept as tests of the normal
// suite.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

using namespace program_run;

// textfile fuzzer: the loader kept 35 tokens of 25 characters per line, but
// the editor gives back lines of 70 characters with up to 70 tokens, and a
// word or a run of dashes of any length: saved and opened again, the rest of
// each such line was gone.
TEST(FoundByFuzzing, LinesTheEditorMakesComeBackWholeAfterASave) {
  const std::string lines[] = {
      "a b c d e f g h i j k l m n o p q r s",      // 37 tokens
      "x " + std::string(30, '-') + " fin",         // a separator run of 32
      std::string(30, 'w'),                         // a word of 30
  };
  HostFolder folder;
  Script s = Started();
  s.Type("LIGNES").Enter().Key('O');
  s.Type(lines[0]).Enter().Type(lines[1]).Enter().Type(lines[2]);
  s.Mark("typed").Esc().Ext(scan::F2).Enter().Esc().Type("LIGNES").Enter().Mark("reopened");
  RunResult r = RunProgram(s, folder);
  const Screenshot& typed = r.marks.at("typed");
  const Screenshot& reopened = r.marks.at("reopened");
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(typed.Cells(row, 5, 4 + static_cast<int>(lines[row - 6].size())), lines[row - 6]) << row;
    EXPECT_EQ(reopened.Row(row), typed.Row(row)) << row;
  }
}

}  // namespace
