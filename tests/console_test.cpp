// The text console on the emulated screen memory.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"

namespace {

// Runs drawing code on a fresh console and returns the screen.
Screenshot Draw(const std::function<void()>& draw) {
  // The script is empty, so the drawing code must not wait for a key: the run would end there and
  // the rest of the drawing would be skipped.
  return RunScripted(Script(), draw).screen;
}

TEST(Console, WritingWrapsAtTheWindowEdgeAndScrollsAtItsBottom) {
  Screenshot s = Draw([] {
    SetWindow(11, 3, 15, 4);  // 5 columns, 2 rows
    SetBackground(1);
    SetTextColour(14);
    ClearWindow();
    WriteText("abcdefgh");  // wraps after e
    // "abcde" fills row 1 and "fgh" starts row 2, which leaves the cursor on column 4.
    EXPECT_EQ(WhereColumn(), 4);
    EXPECT_EQ(WhereRow(), 2);
    WriteText("ijklm");     // j fills row 2: the window scrolls, klm start the new row
  });
  // Cells takes the row first, then the first and last column, both included, while Fg and Bg take
  // the column first. Columns 10 and 16 lie just outside the window, so text spilling over its
  // edges would show here.
  EXPECT_EQ(s.Cells(3, 10, 16), " fghij ");
  EXPECT_EQ(s.Cells(4, 10, 16), " klm   ");
  EXPECT_EQ(s.Fg(11, 3), 14);
  EXPECT_EQ(s.Bg(15, 4), 1);  // the scrolled-in row takes the current colours
  EXPECT_EQ(s.Bg(10, 3), 0);  // outside the window nothing changed
  EXPECT_EQ(s.Bg(16, 4), 0);
}

TEST(Console, PositionsAreRelativeToTheWindow) {
  Draw([] {
    SetWindow(18, 7, 62, 20);
    GoTo(3, 2);
    EXPECT_EQ(WhereColumn(), 3);
    EXPECT_EQ(WhereRow(), 2);
    GoTo(46, 1);  // beyond the window: ignored
    EXPECT_EQ(WhereColumn(), 3);
    WriteChar('X');
    // Setting a window also moves the cursor to its top left corner.
    SetWindow(1, 1, 80, 25);
    EXPECT_EQ(WhereColumn(), 1);
  });
  Screenshot s = Draw([] {
    SetWindow(18, 7, 62, 20);
    GoTo(3, 2);
    WriteChar('X');
  });
  // Column 3, row 2 of the window is screen column 18 + 3 - 1 = 20 and screen row 7 + 2 - 1 = 8.
  EXPECT_EQ(s.Char(20, 8), 'X');
}

TEST(Console, ControlCodesAreGlyphsExceptBellCarriageReturnAndLineFeed) {
  RunResult r = RunScripted(Script(), [] {
    GoTo(1, 1);
    WriteText(std::string("\x04\x0C\x14\x7F\x01\x08\x1A", 7));
    WriteChar('\a');                // rings, writes nothing
    // Seven glyphs come first, so x lands on column 8. CR takes Y back to column 1, and because LF
    // keeps the column, Z lands on column 2 of row 2.
    WriteText("x\rY\nZ");           // CR to column 1, LF down one row
    GoTo(1, 5);
    WriteLine("ab");
    WriteText("c");
  });
  EXPECT_EQ(r.screen.Cells(1, 2, 9), "♀¶⌂☺◘→x ");
  EXPECT_EQ(r.screen.Char(1, 1), 'Y');  // over the diamond, after CR
  EXPECT_EQ(r.screen.Char(2, 2), 'Z');
  EXPECT_EQ(r.screen.Char(1, 6), 'c');
  EXPECT_EQ(r.bells, 1);
}

TEST(Console, ClearToEndOfLineStopsAtTheWindowEdge) {
  Screenshot s = Draw([] {
    GoTo(1, 2);
    WriteText(std::string(80, '#'));
    SetWindow(5, 2, 20, 3);
    GoTo(4, 1);
    SetBackground(7);
    ClearToEndOfLine();
  });
  // Window column 4 is screen column 5 + 4 - 1 = 8, so columns 8 to 20 are cleared: 13 blanks,
  // with 7 marks kept before them and 60 after.
  EXPECT_EQ(s.Row(2), std::string(7, '#') + std::string(13, ' ') + std::string(60, '#'));
  EXPECT_EQ(s.Bg(8, 2), 7);
  EXPECT_EQ(s.Bg(20, 2), 7);
  EXPECT_EQ(s.Bg(21, 2), 0);
}

TEST(Console, TextColourSixteenAndAboveBlinks) {
  Screenshot s = Draw([] {
    SetBackground(2);
    SetTextColour(16 + 14);
    WriteChar('a');
    SetTextColour(9);
    WriteChar('b');
  });
  // Colour 30 is 16 + 14: the 16 turns into the blink bit 0x80, and background 2 sits in the high
  // half as 0x20. Colour 9 then switches the blink off again.
  EXPECT_EQ(s.Attr(1, 1), 0x80 | 0x20 | 14);
  EXPECT_EQ(s.Attr(2, 1), 0x20 | 9);
}

TEST(Console, ReadKeyGivesZeroThenTheScanCodeAndKeyWaitingNeverConsumes) {
  Script script;
  script.Ext(scan::F1, kShiftLeft).Together().Key('a');
  RunScripted(script, [] {
    ASSERT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ShiftState(), kShiftLeft);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyWaiting());  // the scan code is still to come
    EXPECT_EQ(ShiftState(), kShiftLeft);
    EXPECT_EQ(ReadKey(), scan::F1);
    // The shift state lasts until the second read has taken the scan code.
    EXPECT_EQ(ShiftState(), 0);
    EXPECT_EQ(ReadKey(), 'a');
  });
}

TEST(Console, ReadConsoleLineEchoesUntilEnter) {
  Script script;
  script.Type("abx").Key(8).Type("c").Enter();
  std::string got;
  RunResult r = RunScripted(script, [&] { got = ReadConsoleLine(); });
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(r.screen.Cells(1, 1, 4), "abc ");
  EXPECT_TRUE(r.scriptEnded == false && r.exited == false);
}

TEST(Console, ScriptedRunEndsWhenTheProgramWaitsWithTheScriptUsedUp) {
  Script script;
  script.Key('a').Mark("after a").Key('b');
  int read = 0;
  RunResult r = RunScripted(script, [&] {
    // The loop has no way out of its own: the third ReadKey finds the script used up, and that
    // ends the run.
    for (;;) {
      uint8_t k = ReadKey();
      ++read;
      WriteChar(static_cast<char>(k));
    }
  });
  EXPECT_TRUE(r.scriptEnded);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(read, 2);
  EXPECT_EQ(r.marks.at("after a").Cells(1, 1, 2), "a ");
  EXPECT_EQ(r.screen.Cells(1, 1, 2), "ab");
}

TEST(Console, AMarkerWaitsUntilTheProgramWaitsForInput) {
  // The program glances at the mouse and the keyboard before it draws; the
  // marker must not catch the screen half-way.
  Script script;
  script.Key('a').Mark("drawn");
  RunResult r = RunScripted(script, [] {
    ReadKey();
    KeyWaiting();
    ButtonMask();
    WriteChar('X');
    ReadKey();
  });
  EXPECT_EQ(r.marks.at("drawn").Char(1, 1), 'X');
}

TEST(Console, ScriptWaitsRunTheVirtualClock) {
  Script script;
  script.Wait(500).Key('x');
  RunResult r = RunScripted(script, [] {
    while (!KeyWaiting()) Delay(50);
    WriteChar(static_cast<char>(ReadKey()));
  });
  // The loop moves the clock in steps of 50 ms, so the key due at 500 must be seen before 600.
  EXPECT_GE(r.clockMs, 500u);
  EXPECT_LT(r.clockMs, 600u);
  EXPECT_EQ(r.screen.Char(1, 1), 'x');
}

TEST(Console, RandomNumbersStayInRange) {
  RunScripted(Script(), [] {
    SeedRandom();
    bool seen[6] = {};
    for (int i = 0; i < 600; ++i) {
      int r = RandomNumber(6);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, 6);
      seen[r] = true;
    }
    // With 600 draws from six values, a value missing by chance is practically impossible.
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(RandomNumber(0), 0);
  });
}

TEST(CodePage437, ProgramTextsConvertAndRoundTrip) {
  // The literal is split because e is a hex digit: written in one piece, \x82e would be read as a
  // single escape.
  EXPECT_EQ(Cp437("Créer"), "Cr\x82" "er");
  EXPECT_EQ(Cp437("ß«»¿¡ñÑáéíóú═╔"), "\xE1\xAE\xAF\xA8\xAD\xA4\xA5\xA0\x82\xA1\xA2\xA3\xCD\xC9");
  EXPECT_EQ(Cp437("€"), "");  // no byte for it
  for (int b = 1; b < 256; ++b) {
    if (b == ' ') continue;
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(static_cast<unsigned char>(b))), b) << b;
  }
}

}  // namespace
