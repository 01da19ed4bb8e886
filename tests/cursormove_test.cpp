// The movement keys, driven through the editor from the scripted keyboard.
#include <gtest/gtest.h>

#include <string>

#include "editor/editorscreen.h"
#include "editor_session.h"

namespace {

using namespace editor_test;

Script Keys(std::initializer_list<uint8_t> scanCodes) {
  Script s;
  for (uint8_t code : scanCodes) s.Ext(code);
  return s;
}

// Lines "ligne 01" .. with a paragraph end after each.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "ligne " + std::string(i < 10 ? "0" : "") + std::to_string(i) + HB;
  return text;
}

int IndexOf(const std::string& text, std::string_view what) { return static_cast<int>(text.find(what)); }

TEST(CursorMovement, AtBothEndsOfTheText) {
  const std::string doc = "abc" + HB + "defgh";  // end mark at 9
  struct Case {
    const char* name;
    Script keys;
    int cursor;
  } cases[] = {
      {"up on the first line", Keys({scan::Right, scan::Right, scan::Up}), 0},
      {"down on the last line", Keys({scan::Down, scan::Down}), 9},
      {"down keeps the column", Keys({scan::Right, scan::Down}), 5},
      {"left at the start", Keys({scan::Left}), 0},
      {"right at the end mark", Keys({scan::CtrlEnd, scan::Right}), 9},
      {"end on the last line", Keys({scan::Down, scan::End}), 9},
      {"home", Keys({scan::Down, scan::Right, scan::Home}), 4},
      {"tab stops on the end mark", Script().Key(9).Key(9), 9},
      {"tab", Script().Key(9).Ext(scan::ShiftTab).Key(9).Ext(scan::Left), 8},
      {"shift-tab stops at 0", Keys({scan::CtrlEnd, scan::Left, scan::ShiftTab}), 0},
      {"ctrl-home", Keys({scan::Down, scan::CtrlHome}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit(doc, c.keys).cursor, c.cursor) << c.name;
}

TEST(CursorMovement, UpFromALongLineToAShortOneStopsOnItsBreak) {
  EXPECT_EQ(Edit("ab" + HB + "abcdefgh", Keys({scan::CtrlEnd, scan::Up})).cursor, 2);
}

TEST(CursorMovement, EndOnALineBrokenAtASpaceStopsOnTheSpace) {
  const std::string doc = std::string(66, 'a') + "   bbbbbb";
  EXPECT_EQ(Edit(doc, Keys({scan::End})).cursor, 66);
  EXPECT_EQ(Edit(doc, Keys({scan::Down, scan::Home})).cursor, 67);
}

TEST(CursorMovement, WordsLeftAndRight) {
  const std::string doc = "le petit chat";
  EXPECT_EQ(Edit(doc, Keys({scan::CtrlRight})).cursor, 1);
  EXPECT_EQ(Edit(doc, Keys({scan::CtrlRight, scan::CtrlRight})).cursor, 7);
  EXPECT_EQ(Edit(doc, Keys({scan::CtrlRight, scan::CtrlRight, scan::CtrlLeft})).cursor, 2);
  // In a text of up to two characters the only word is the last one.
  for (std::string tiny : {"", "a", "ab"})
    EXPECT_EQ(Edit(tiny, Keys({scan::CtrlRight})).cursor, static_cast<int>(tiny.size())) << tiny;
}

TEST(CursorMovement, WordRightInTheLastWordGoesToTheEndMarkAndStaysThere) {
  // The end mark of "le petit chat" is at 13; Ctrl+Right used to go back two
  // places from there, and to stick inside the last word.
  const std::string doc = "le petit chat";
  struct Case {
    const char* where;
    Script keys;
  } cases[] = {
      {"on the last word's first letter", Keys({scan::CtrlRight, scan::CtrlRight, scan::Right, scan::Right})},
      {"inside the last word", Keys({scan::CtrlEnd, scan::Left, scan::Left})},
      {"on the last letter", Keys({scan::CtrlEnd, scan::Left})},
      {"on the end mark", Keys({scan::CtrlEnd})},
  };
  for (Case& c : cases) {
    for (int presses = 1; presses <= 3; ++presses) {
      c.keys.Ext(scan::CtrlRight);
      EXPECT_EQ(Edit(doc, c.keys).cursor, 13) << c.where << ", " << presses << " presses";
    }
  }
  // Before a paragraph end the last word ends on the letter before it.
  EXPECT_EQ(Edit("le chat" + HB + "dort", Keys({scan::Right, scan::Right, scan::Right, scan::CtrlRight})).cursor, 6);
}

TEST(CursorMovement, AcrossAPageBreak) {
  const std::string doc = "abc" + PB + "def";
  Session right = Edit(doc, Keys({scan::End, scan::Right}));
  EXPECT_EQ(right.cursor, 4);
  EXPECT_EQ(right.run.screen.Cells(Row(1), Column(0), Column(3)), "def♦");
  Session back = Edit(doc, Keys({scan::End, scan::Right, scan::Left}));
  EXPECT_EQ(back.cursor, 3);
  EXPECT_EQ(back.run.screen.Cells(Row(1), Column(0), Column(4)), "abc__");
  Session down = Edit(doc, Keys({scan::Right, scan::Down}));
  EXPECT_EQ(down.cursor, 5);
  EXPECT_EQ(down.run.screen.Cells(Row(1), Column(0), Column(2)), "def");
}

TEST(CursorMovement, PageDownWithABreakInTheWindowGoesToTheNextPage) {
  const std::string doc = "un" + HB + "deux" + PB + "trois" + HB + "quatre";
  Session s = Edit(doc, Keys({scan::Right, scan::PgDn}));
  EXPECT_EQ(s.cursor, 8);
  EXPECT_EQ(s.run.screen.Cells(Row(1), Column(0), Column(5)), "trois¶");
  EXPECT_EQ(s.run.screen.Cells(Row(2), Column(0), Column(7)), "quatre♦ ");
}

TEST(CursorMovement, PageDownOntoAPageBreak) {
  // Line 16 is a short line ending its page: the cursor's column is beyond
  // it, so the cursor lands on the break, which heads the view.
  std::string doc = NumberedLines(15) + "x" + PB + "suite";
  Session s = Edit(doc, Keys({scan::End, scan::PgDn}));
  const int pageBreak = IndexOf(doc, PB);
  EXPECT_EQ(s.cursor, pageBreak);
  EXPECT_EQ(s.run.screen.Cells(Row(1), Column(0), Column(3)), "x___");
  Session next = Edit(doc, Keys({scan::End, scan::PgDn, scan::PgDn}));
  EXPECT_EQ(next.cursor, pageBreak + 1);
  EXPECT_EQ(next.run.screen.Cells(Row(1), Column(0), Column(5)), "suite♦");
}

TEST(CursorMovement, PageDownKeepsTheColumnAndEndsOnTheEndMark) {
  const std::string doc = NumberedLines(40);
  Session s = Edit(doc, Keys({scan::Right, scan::Right, scan::Down, scan::PgDn}));
  EXPECT_EQ(s.cursor, IndexOf(doc, "ligne 17") + 2);
  EXPECT_EQ(s.run.screen.Cells(Row(1), Column(0), Column(8)), "ligne 16¶");
  Session end = Edit(doc, Keys({scan::PgDn, scan::PgDn, scan::PgDn, scan::PgDn}));
  EXPECT_EQ(end.cursor, static_cast<int>(doc.size()));
}

TEST(CursorMovement, PageUpTwiceFirstGoesToTheTopThenScrolls) {
  const std::string doc = NumberedLines(50);
  Script keys = Keys({scan::PgDn, scan::PgDn, scan::Down, scan::Down, scan::Down, scan::PgUp});
  Session once = Edit(doc, keys);
  EXPECT_EQ(once.cursor, IndexOf(doc, "ligne 31"));
  EXPECT_EQ(once.run.screen.Cells(Row(1), Column(0), Column(8)), "ligne 31¶");
  keys.Ext(scan::PgUp);
  Session twice = Edit(doc, keys);
  EXPECT_EQ(twice.cursor, IndexOf(doc, "ligne 16"));
  EXPECT_EQ(twice.run.screen.Cells(Row(1), Column(0), Column(8)), "ligne 16¶");
}

TEST(CursorMovement, PageUpStopsAtTheFirstLineOfAPage) {
  // The view's top is less than a window below the page's first line: PgUp
  // stops there rather than show the end of the page before.
  const std::string doc = NumberedLines(5) + PB + NumberedLines(25);
  Script keys = Keys({scan::PgDn});
  for (int i = 0; i < 20; ++i) keys.Ext(scan::Down);
  keys.Ext(scan::PgUp).Ext(scan::PgUp);
  Session s = Edit(doc, keys);
  EXPECT_EQ(s.cursor, IndexOf(doc, PB) + 1);
  EXPECT_EQ(s.run.screen.Cells(Row(1), Column(0), Column(8)), "ligne 01¶");
  EXPECT_EQ(s.run.screen.Cells(Row(2), Column(0), Column(8)), "ligne 02¶");
}

TEST(CursorMovement, ControlEndShowsTheLastWindowAndControlHomeTheFirst) {
  const std::string doc = NumberedLines(40);
  Session end = Edit(doc, Keys({scan::CtrlEnd}));
  EXPECT_EQ(end.cursor, static_cast<int>(doc.size()));
  EXPECT_EQ(end.run.screen.Cells(Row(15), Column(0), Column(1)), "♦ ");
  EXPECT_EQ(end.run.screen.Cells(Row(14), Column(0), Column(8)), "ligne 40¶");
  Session home = Edit(doc, Keys({scan::CtrlEnd, scan::Up, scan::CtrlPgUp}));
  EXPECT_EQ(home.cursor, 0);
  EXPECT_EQ(home.run.screen.Cells(Row(1), Column(0), Column(8)), "ligne 01¶");
}

TEST(CursorMovement, ClicksPlaceTheCursorWithinTheViewsPage) {
  const std::string doc = "abc" + HB + "de" + PB + "xyz";
  struct Case {
    int x, y, cursor;
  } cases[] = {
      {1, 1, 1},   // on a character
      {20, 1, 3},  // beyond the line: its last character
      {1, 2, 5},
      {1, 9, 5},   // below the page's last line: on that line, not on the break
  };
  for (const Case& c : cases) {
    Script s;
    ClickAt(s, c.x, c.y);
    EXPECT_EQ(Edit(doc, s).cursor, c.cursor) << c.x << "," << c.y;
  }
  Script first;
  ClickAt(first, 10, 1);
  EXPECT_EQ(Edit(PB + "abc", first).cursor, 0);
}

}  // namespace
