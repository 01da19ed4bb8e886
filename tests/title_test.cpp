// The opening screens.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "screen/title.h"
#include "version.h"

namespace {

// Bytes as the screen holds them, to compare with Screenshot::Char. The blank is not among them,
// so a blank cell means that nothing was drawn there.
const std::set<uint8_t> kSymbols = {'?', '!', 0x04, 0xFE, 0xA8, 0xAD};

TEST(Title, AnimationWithoutInputDrawsAHundredSymbolsAboveRowTwentyFour) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    RunOptions o;
    o.seed = seed;
    RunResult r = RunScripted(Script(), [] { IntroAnimation(); }, o);
    EXPECT_EQ(r.clockMs, 100u * 50u);  // one 50 ms wait per symbol
    int drawn = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        uint8_t c = r.screen.Char(column, row);
        if (c == ' ') continue;
        ++drawn;
        EXPECT_TRUE(kSymbols.count(c)) << int(c);
        EXPECT_LE(row, 23);
        // Foreground 0 on background 0 would be invisible.
        EXPECT_GE(r.screen.Fg(column, row), 1);
        EXPECT_EQ(r.screen.Bg(column, row), 0);
      }
    EXPECT_GT(drawn, 50);  // some may land on the same cell
    EXPECT_LE(drawn, 100);
  }
}

TEST(Title, NeverTheSameSymbolTwiceInARow) {
  // A marker after every symbol: each one shows exactly one new symbol.
  Script script;
  // The 98 steps end at 4,900 ms, inside the animation's 5,000.
  for (int k = 0; k < 98; ++k) script.Wait(50).Mark(std::to_string(k));
  for (uint32_t seed : {3u, 99u}) {
    RunOptions o;
    o.seed = seed;
    RunResult r = RunScripted(script, [] { IntroAnimation(); }, o);
    ASSERT_EQ(r.marks.size(), 98u);
    int previous = -1, compared = 0;
    for (int k = 1; k < 98; ++k) {
      const Screenshot& before = r.marks.at(std::to_string(k - 1));
      const Screenshot& after = r.marks.at(std::to_string(k));
      int symbol = -1;
      // A cell is two bytes, character then attribute, so 80 x 25 cells take 4,000. Comparing the
      // attribute too finds a symbol drawn over itself in another colour.
      for (int i = 0; i < 4000; i += 2)
        if (before.cells[i] != after.cells[i] || before.cells[i + 1] != after.cells[i + 1])
          symbol = after.cells[i];
      // Unchanged only when the symbol fell on a copy of itself in the same
      // colour; then this step tells nothing.
      if (symbol >= 0 && previous >= 0) {
        EXPECT_NE(symbol, previous) << "step " << k;
        ++compared;
      }
      // An unchanged step leaves -1 here, so the step after it is not compared either.
      previous = symbol;
    }
    // At most 96 comparisons are possible, from k = 2 to 97; the floor keeps the test from passing
    // with hardly any made.
    EXPECT_GT(compared, 80);
  }
}

// Neither screen may take the key from the queue: IntroAnimation only notices it, and the ReadKey
// after TitleScreen must still get it.
TEST(Title, AKeyEndsTheAnimationAndIsStillWaitingAfterTheTitle) {
  Script script;
  script.Wait(1000).Key('x');
  bool waiting = false;
  uint8_t key = 0;
  RunResult r = RunScripted(script, [&] {
    IntroAnimation();
    TitleScreen("CREATION");
    waiting = KeyWaiting();
    key = ReadKey();
  });
  EXPECT_TRUE(waiting);
  EXPECT_EQ(key, 'x');
  // The title takes 80 x 10 = 800 ms, so the animation must end within 200 ms of the key pressed
  // at 1,000.
  EXPECT_LT(r.clockMs, 1200u + 800u);
}

TEST(Title, TitleElementsOverTheAnimation) {
  RunResult r = RunScripted(Script(), [] {
    IntroAnimation();
    TitleScreen("CREATION");
  });
  const Screenshot& s = r.screen;
  // Cells takes the row first, then the first and last column; Char, Fg and Attr take the column
  // first. The width is 3 characters before the version and 2 blanks after it.
  EXPECT_EQ(s.Cells(23, 1, 5 + std::strlen(LacunierVersion)), std::string(" v ") + LacunierVersion + "  ");
  EXPECT_EQ(s.Fg(2, 23), 15);
  EXPECT_EQ(s.Cells(7, 32, 46), "╔═════════════╗");
  EXPECT_EQ(s.Cells(8, 32, 46), "║   LACUNEX   ║");
  EXPECT_EQ(s.Cells(9, 32, 46), "╚═════════════╝");
  for (int row = 7; row <= 9; ++row) {
    // The box has a blank column on both sides, which must cover any symbol the animation left
    // there.
    EXPECT_EQ(s.Char(31, row), ' ');
    EXPECT_EQ(s.Char(47, row), ' ');
    EXPECT_EQ(s.Attr(31, row), s.Attr(47, row));
    EXPECT_EQ(s.Fg(40, row), 15);
  }
  EXPECT_EQ(s.Cells(20, 34, 45), "- CREATION -");
  EXPECT_EQ(s.Fg(34, 20), 15);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(s.Char(column, 24), 0xCD);
    EXPECT_EQ(s.Char(column, 25), ' ');
  }
  EXPECT_EQ(CurrentWindow().top, 1);
  EXPECT_EQ(CurrentWindow().bottom, 25);
  EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Hidden);
  // The full animation, 5,000 ms, then 10 ms for each of 80 steps of the title: 5,800.
  EXPECT_EQ(r.clockMs, 100u * 50u + 80u * 10u);
}

}  // namespace
