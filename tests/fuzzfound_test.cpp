// Faults the fuzz targets found (tests/fuzz), kept as tests of the normal
// suite.
#include <gtest/gtest.h>

#include <functional>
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

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The saved-as-shown property (tests/support/roundtrip.h) found these: each
// was edited, saved and opened again, and came back other than it was shown.
TEST(FoundByFuzzing, DocumentsThatCameBackOtherThanShown) {
  struct Case {
    const char* found;
    std::function<void(const HostFolder&)> files;
    std::string open;
    std::function<void(Script&)> edit;
    std::string reopen;
    int bells;
    bool wholeDocument = true;
  };
  const Case cases[] = {
      {"seed 20261228: a line ending in blanks before a paragraph end and a long word was "
       "joined to it as a wrap; the blanks moved to the next line",
       [](const HostFolder&) {}, "BLANCS",
       [](Script& s) { s.Type("mot  ").Enter().Type(Repeat('w', 66) + " fin"); }, "BLANCS", 0},
      {"seed 20261388: F4 marked more words than the exercise file holds (800); those beyond "
       "came back unmarked. The inversion is now refused with the bell",
       [](const HostFolder& folder) {
         std::string file;
         for (int i = 1; i <= 81; ++i) file += StoredLine((i == 1 ? "MOTS.LXO" : "") + std::string("a b c d e f g h i j"), "MOTS.LXO");
         folder.Write("MOTS.LXO", file);
       },
       "MOTS.LXO", [](Script& s) { s.Ext(scan::F3).Ext(scan::F4).Enter().Ext(scan::F3); }, "MOTS.LXX", 1},
      {"seed 20262484: a new text only marked was saved as an exercise alone, naming a text "
       "never written: it could not be opened again",
       [](const HostFolder&) {}, "VIDE", [](Script& s) { s.Ext(scan::F3).Ext(scan::F4).Ext(scan::F3); },
       "VIDE.LXX", 0},
      {"seed 20263175: a Backspace that made a word wrap a line later pushed page 9's end onto "
       "page 10's first line, and page 10 past the 150th line: it was dropped",
       [](const HostFolder&) {}, "DIX",
       [](Script& s) {
         for (int page = 1; page <= 8; ++page) s.Type("p").Enter().Enter(kShiftLeft).Ext(scan::Right);
         for (int line = 1; line <= 12; ++line) s.Type("l").Enter();
         // Three lines; without the blank between ab and cd, four.
         s.Type(Repeat('p', 66) + " ab cd " + Repeat('q', 66) + " " + Repeat('z', 68));
         s.Enter(kShiftLeft).Ext(scan::Right).Type("fin");
         for (int i = 0; i < 3 + 1 + 68 + 1 + 66 + 1 + 2; ++i) s.Ext(scan::Left);
         s.Key(8);
       },
       "DIX", 1, false},  // its 9th page ends with a page break on its 15th line
  };
  for (const Case& c : cases) {
    HostFolder folder;
    c.files(folder);
    RunResult r = ExpectReopenedAsShown(folder, c.open, c.edit, c.reopen, c.found, c.wholeDocument);
    if (!r.marks.count("after")) continue;
    EXPECT_EQ(r.bells, c.bells) << c.found;
  }
}

// roundtrip fuzzer: a blank in the 70th column before Enter, then a page
// break that ends the text, saved right away. The file kept the empty lines
// that filled the page, and the reader took the empty line that keeps the
// blank for one of them: the blank was lost.
TEST(FoundByFuzzing, ABlankBeforeAnEmptyLastPageIsSavedWithIt) {
  HostFolder folder;
  RunResult r = SaveAndReopen(
      folder, "FINPAGE", [](Script& s) { s.Type(Repeat('w', 69) + " ").Enter().Enter(kShiftLeft); }, "FINPAGE");
  ASSERT_TRUE(r.marks.count("after end"));
  const Screenshot& end = r.marks.at("after end");
  EXPECT_EQ(end.Cells(6, 5, 74), Repeat('w', 69) + " ");
  EXPECT_EQ(end.Cells(7, 5, 5), "♦");  // the end mark after the paragraph end
}

}  // namespace
