// The editor screen read back from the scripted console.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/scripted/scripted.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/keytokens.h"
#include "editor/marking.h"
#include "editor/session.h"

namespace {

// The window is 70 columns wide (5 to 74) and 15 rows high (6 to 20); the line numbers and widths
// expected below follow from these two sizes.
constexpr int kTop = 6, kLeft = 5, kRight = 74, kBottom = 20;
constexpr int kBlue = 1, kBrown = 6, kGrey = 7, kWhite = 15;

const std::string HB(1, kHardBreak);
const std::string PB(1, kPageBreak);

// The text in the edit buffer as the editor holds it, nothing selected.
void Load(std::string_view text, std::string_view marks = {}) {
  // PrepareEditBuffer adds the end mark and a space after the text, so it has to follow both
  // assignments. Cursor, selection and window are then reset because Editor is global and would
  // carry over the state of the test before. Without marks given, each character starts out
  // Unmarked.
  Editor.buffer.text.assign(text);
  Editor.buffer.attributes.assign(marks.empty() ? std::string(text.size(), Unmarked) : std::string(marks));
  PrepareEditBuffer();
  Editor.buffer.cursor = 0;
  Editor.buffer.selectionStart = Editor.buffer.selectionEnd = 0;
  Editor.window = EditorWindowRecord{};
  Editor.modes.exercise = false;
  Editor.modes.inverted = false;
}

// Draws in a fresh console and returns the screen; setup runs first.
template <typename F>
Screenshot Draw(F setup) {
  // The screenshot is taken inside the scripted run, as the last step after setup. Only the two
  // mode flags are cleared afterwards; topLine, lineStarts and the cursor's cell stay as the
  // drawing left them, and some tests read them once Draw has returned.
  Screenshot shot;
  RunScripted(Script{}, [&] {
    ResetEditorScreen();
    setup();
    shot = TakeScreenshot();
  });
  Editor.modes.exercise = false;
  Editor.modes.inverted = false;
  return shot;
}

std::string WindowRow(const Screenshot& s, int row) { return s.Cells(row, kLeft, kRight); }

// The width counts glyphs, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped. "  bbb♦"
// has 8 bytes but 6 glyphs, so 64 spaces follow. The max keeps a text wider than the width from
// turning into a huge unsigned count.
std::string Padded(std::string_view utf8, int width = 70) {
  std::string s(utf8);
  int glyphs = 0;
  for (unsigned char c : s) glyphs += (c & 0xC0) != 0x80;
  return s + std::string(static_cast<std::size_t>(std::max(width - glyphs, 0)), ' ');
}

TEST(LineEnd, BreaksAtTheFirstSpaceOfTheRunNearestTheWidth) {
  // Positions 0 to 69 fit the width. The spaces stand at 66 to 68, so the line ends at 66, the
  // first of the run, and the next one starts at 67 with the two spaces left over.
  Load(std::string(66, 'a') + "   bbbbbb");
  EXPECT_EQ(LineEnd(0), 66);
  EXPECT_EQ(LineEnd(67), EndMarkPosition() + 1);  // the last line ends at the end mark's space
  Load(std::string(75, 'x'));
  EXPECT_EQ(LineEnd(0), 69);  // a word longer than the width is cut
  // A break belongs to the line it ends: the paragraph end is at 2 and the page break at 5, and
  // LineEnd gives those very positions.
  Load("ab" + HB + "cd" + PB + "e");
  EXPECT_EQ(LineEnd(0), 2);
  EXPECT_EQ(LineEnd(3), 5);
  Load(std::string(69, 'a') + " b");  // the breaking space is the width's last column
  EXPECT_EQ(LineEnd(0), 69);
}

TEST(EditorScreen, ALineBreaksAtARunOfSpacesAndKeepsTheFirstOne) {
  // The spaces are at 68, 69 and 70. The line ends on the first, so the second row opens with the
  // other two.
  Screenshot s = Draw([] {
    Load(std::string(68, 'a') + "   bbb");
    DrawEditor("");
  });
  EXPECT_EQ(WindowRow(s, kTop), Padded(std::string(68, 'a')));
  EXPECT_EQ(WindowRow(s, kTop + 1), Padded("  bbb♦"));
  EXPECT_EQ(WindowRow(s, kTop + 2), Padded(""));
  EXPECT_EQ(s.Char(kLeft - 1, kTop), ' ');  // nothing outside the window is touched
}

TEST(EditorScreen, APageBreakInMidWindowEndsTheView) {
  Screenshot s = Draw([] {
    Load("abc" + HB + "def" + PB + "ghi");
    DrawEditor("");
  });
  EXPECT_EQ(WindowRow(s, kTop), Padded("abc¶"));
  // The rule after "def" fills the row up to the last column but one, 3 + 66 = 69 cells, and the
  // last stays blank. "ghi" belongs to the next page and must not show below.
  EXPECT_EQ(WindowRow(s, kTop + 1), "def" + std::string(66, '_') + " ");
  for (int row = kTop + 2; row <= kBottom; ++row) EXPECT_EQ(WindowRow(s, row), Padded("")) << row;
  EXPECT_EQ(s.Fg(kLeft + 3, kTop + 1), kGrey);
  EXPECT_EQ(s.Bg(kLeft + 3, kTop + 1), kBlue);
}

TEST(EditorScreen, APageBreakInTheLastColumnHasTheColourOfACharacter) {
  // 69 letters and the break: the break's own glyph fills the last column,
  // in the exercise view as a loaded page gives it (marked: white), not in
  // the light grey of a line's end.
  const std::string text = std::string(69, 'a') + PB + "b";
  const std::string marks = std::string(69, Unmarked) + Marked + Unmarked;
  for (bool exercise : {false, true}) {
    Screenshot s = Draw([&] {
      Load(text, marks);
      Editor.modes.exercise = exercise;
      DrawEditor("");
    });
    EXPECT_EQ(s.Char(kRight, kTop), kPageBreak) << exercise;
    EXPECT_EQ(s.Fg(kRight, kTop), exercise ? kWhite : kGrey) << exercise;
    EXPECT_EQ(s.Bg(kRight, kTop), kBlue) << exercise;
    EXPECT_EQ(s.Fg(kLeft, kTop), exercise ? kBrown : kGrey) << exercise;
  }
}

TEST(EditorScreen, TheCursorOnTheNextPageScrollsThatPageToTheTop) {
  Screenshot s = Draw([] {
    Load("abc" + HB + "def" + PB + "ghi" + HB + "jkl");
    DrawEditor("");
    Editor.buffer.cursor = 8;  // the g after the break
    DrawEditor("");
  });
  EXPECT_EQ(WindowRow(s, kTop), Padded("ghi¶"));
  EXPECT_EQ(WindowRow(s, kTop + 1), Padded("jkl♦"));
  EXPECT_EQ(Editor.topLine, 3);
  EXPECT_EQ(Editor.lineStarts[3], 8);
  EXPECT_EQ(Editor.cursorColumn, kLeft);
  EXPECT_EQ(Editor.cursorRow, kTop);
}

TEST(EditorScreen, ACursorBelowTheWindowScrollsOneLineAtATimeAndBackUp) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "ligne " + std::to_string(i) + HB;
  Screenshot s = Draw([&] {
    Load(text);
    DrawEditor("");
    Editor.buffer.cursor = static_cast<int>(text.find("ligne 20"));
    DrawEditor("");
  });
  EXPECT_EQ(WindowRow(s, kTop), Padded("ligne 6¶"));
  EXPECT_EQ(WindowRow(s, kBottom), Padded("ligne 20¶"));
  // Moving up reuses the line starts already known.
  Screenshot up = Draw([&] {
    Load(text);
    DrawEditor("");
    Editor.buffer.cursor = static_cast<int>(text.find("ligne 20"));
    DrawEditor("");
    Editor.buffer.cursor = static_cast<int>(text.find("ligne 3"));
    DrawEditor("");
  });
  EXPECT_EQ(WindowRow(up, kTop), Padded("ligne 3¶"));
}

TEST(EditorScreen, ThousandsOfEmptyParagraphsNeverOverrunTheLineTable) {
  Screenshot s = Draw([] {
    Load(std::string(3000, kHardBreak) + "fin");
    DrawEditor("");
    Editor.buffer.cursor = EndMarkPosition();
    DrawEditor("");
  });
  EXPECT_GT(Editor.topLine, 1000);
  EXPECT_EQ(WindowRow(s, kBottom), Padded("fin♦"));
  EXPECT_EQ(WindowRow(s, kTop), Padded("¶"));
}

TEST(EditorScreen, TheSelectionIsColouredAcrossLinesAndBeyondTheWindow) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "ligne " + std::to_string(i) + HB;
  const int from = static_cast<int>(text.find("ne 2"));
  const int to = static_cast<int>(text.find("ligne 25"));
  Screenshot s = Draw([&] {
    Load(text);
    Editor.buffer.selectionStart = to;  // given backwards: the order does not matter
    Editor.buffer.selectionEnd = from;
    DrawEditor("");
  });
  // In text mode a selected cell has the window's two colours exchanged: blue on grey instead of
  // grey on blue.
  auto selected = [&](int column, int row) {
    return s.Fg(column, row) == kBlue && s.Bg(column, row) == kGrey;
  };
  for (int c = kLeft; c <= kRight; ++c) EXPECT_FALSE(selected(c, kTop)) << c;  // line 1
  EXPECT_FALSE(selected(kLeft + 2, kTop + 1));                                // "li" of line 2
  EXPECT_TRUE(selected(kLeft + 3, kTop + 1));
  EXPECT_TRUE(selected(kRight, kTop + 1));  // the rest of the row runs on
  for (int c = kLeft; c <= kRight; ++c) EXPECT_TRUE(selected(c, kBottom)) << c;
  EXPECT_EQ(s.Fg(1, kTop + 1), kGrey);  // the frame's columns are untouched
}

TEST(EditorScreen, ASelectionEndingOnALinesLastCharacterStopsThere) {
  Screenshot s = Draw([] {
    Load("un" + HB + "deux" + HB + "trois");
    Editor.buffer.selectionStart = 1;
    Editor.buffer.selectionEnd = 3;  // "n" and the paragraph end
    DrawEditor("");
  });
  EXPECT_EQ(s.Bg(kLeft, kTop), kBlue);
  EXPECT_EQ(s.Bg(kLeft + 1, kTop), kGrey);
  EXPECT_EQ(s.Bg(kLeft + 2, kTop), kGrey);
  // The selected paragraph end carries the colour on to the right edge of its row. The selection's
  // end is exclusive, so position 3, the "d" of "deux", leaves the next row blue.
  EXPECT_EQ(s.Bg(kRight, kTop), kGrey);
  for (int c = kLeft; c <= kRight; ++c) EXPECT_EQ(s.Bg(c, kTop + 1), kBlue) << c;
}

TEST(EditorScreen, ASelectionPastTheShrunkTextStopsBeforeTheEndMark) {
  Screenshot s = Draw([] {
    Load("abc");
    Editor.buffer.selectionStart = 1;
    // The end lies far beyond the text, as it can when characters are deleted under a selection.
    // Drawing must stop at position 3, where the end mark stands.
    Editor.buffer.selectionEnd = 500;
    DrawEditor("");
  });
  EXPECT_EQ(s.Bg(kLeft + 2, kTop), kGrey);
  EXPECT_EQ(s.Bg(kLeft + 3, kTop), kBlue);  // the end mark
  EXPECT_EQ(s.Bg(kRight, kTop), kBlue);
}

TEST(EditorScreen, ExerciseModeShowsTheMarks) {
  Screenshot s = Draw([] {
    Load("Le chat", "\x01\x01\x01\x02\x02\x02\x02");
    Editor.modes.exercise = true;
    // Positions 1 to 3 are selected. In the exercise view the selection changes only the
    // background, while the foreground goes on showing the mark: brown for unmarked, white for
    // marked.
    Editor.buffer.selectionStart = 1;
    Editor.buffer.selectionEnd = 4;
    DrawEditor("");
  });
  struct Cell {
    int column, fg, bg;
  } cells[] = {
      {kLeft, kBrown, kBlue},     {kLeft + 1, kBrown, kGrey}, {kLeft + 2, kWhite, kGrey},
      {kLeft + 3, kWhite, kGrey}, {kLeft + 4, kWhite, kBlue}, {kLeft + 7, kWhite, kBlue},
  };
  // The blank (unmarked here) and the end mark stand between words: they
  // show as the sheet and a loaded text give them, marked.
  for (const Cell& c : cells) {
    EXPECT_EQ(s.Fg(c.column, kTop), c.fg) << c.column;
    EXPECT_EQ(s.Bg(c.column, kTop), c.bg) << c.column;
  }
}

TEST(EditorScreen, BothStatusRowsInBothModes) {
  Screenshot text = Draw([] {
    Load("x");
    DrawEditor("");
  });
  // Both F3 labels take 14 columns, TEXTE being padded to the length of EXERCICE, so the rest of
  // the row stays in place when the mode changes.
  EXPECT_EQ(text.Row(1), Padded(" <F3> EXERCICE" + std::string(40, ' ') + "<F10> IMPRIME   <ESC> FIN", 80));
  EXPECT_EQ(text.Row(25), Padded(" <Maj+ENT> CREER UNE NOUVELLE SEQUENCE ", 80));
  for (int c : {1, 40, 80}) {
    EXPECT_EQ(text.Fg(c, 1), kBlue);
    EXPECT_EQ(text.Bg(c, 1), kGrey);
    EXPECT_EQ(text.Bg(c, 25), kGrey);
  }
  Screenshot exercise = Draw([] {
    Load("x");
    Editor.modes.exercise = true;
    DrawEditor("");
  });
  EXPECT_EQ(exercise.Row(1), Padded(" <F3> TEXTE   " + std::string(40, ' ') + "<F10> IMPRIME   <ESC> FIN", 80));
  EXPECT_EQ(exercise.Row(25),
            Padded(" <F1> REGLES   <F4> MASQUER       <ENT/clic> SELECTION/DESELECTION   <F5> SERIE", 80));
  Screenshot inverted = Draw([] {
    Load("x");
    Editor.modes.exercise = true;
    Editor.modes.inverted = true;
    DrawEditor("");
  });
  EXPECT_EQ(inverted.Cells(25, 15, 27), " <F4> REVELER");
}

TEST(EditorScreen, ArrowsWithinALineOnlyMoveTheCursor) {
  int columnAfterRight = 0, columnAfterLeft = 0;
  Screenshot s = Draw([&] {
    Load("abcdef" + HB + "ghi");
    DrawEditor("");
    // The buffer is changed behind the screen's back: an "X" on the screen would betray a full
    // redraw. The key passed to DrawEditor is what allows the quick move; an empty one draws
    // everything.
    Editor.buffer.text[1] = 'X';  // not redrawn by a quick move
    Editor.buffer.cursor = 1;
    DrawEditor(key::Right);
    columnAfterRight = WhereColumn();
    Editor.buffer.cursor = 0;
    DrawEditor(key::Left);
    columnAfterLeft = WhereColumn();
  });
  EXPECT_EQ(WindowRow(s, kTop), Padded("abcdef¶"));
  EXPECT_EQ(columnAfterRight, kLeft + 1);
  EXPECT_EQ(columnAfterLeft, kLeft);
  // Right onto the next line is a full update.
  Screenshot full = Draw([] {
    Load("abcdef" + HB + "ghi");
    // Position 6 is the paragraph end and 7 the "g" of the next line. Here the "X" has to appear,
    // since leaving the line redraws the window.
    Editor.buffer.cursor = 6;
    DrawEditor("");
    Editor.buffer.text[1] = 'X';
    Editor.buffer.cursor = 7;
    DrawEditor(key::Right);
  });
  EXPECT_EQ(WindowRow(full, kTop), Padded("aXcdef¶"));
  EXPECT_EQ(Editor.cursorRow, kTop + 1);
}

// An attribute holds the background in its high half and the foreground in the low one. Grey on
// blue, 0x17, inverts to 0x71. White on blue, 0x1F, gives 0x79: the colours 7 and 1 change places,
// but the intensity bit, 8, stays in front. Blinking sets the top bit, so grey on 2 becomes 0xA7.
TEST(ColourStack, InverseKeepsTheIntensityInFront) {
  std::vector<int> attributes;
  RunScripted(Script{}, [&] {
    ResetColourStack();
    PushColour(kGrey, kBlue);
    attributes.push_back(TextAttribute());
    PushInverse();
    attributes.push_back(TextAttribute());
    PopColour();
    attributes.push_back(TextAttribute());
    PopColour();
    PushColour(kWhite, kBlue);
    PushInverse();
    attributes.push_back(TextAttribute());
    PopColour();
    PopColour();
    PushColour(kGrey + 16, 2);  // blinking stays with the foreground
    attributes.push_back(TextAttribute());
  });
  EXPECT_EQ(attributes, (std::vector<int>{0x17, 0x71, 0x17, 0x79, 0xA7}));
}

TEST(DrawFrame, TitlesAreCentredInTheTopBorder) {
  struct Case {
    std::string title;
    int before, after;
  } cases[] = {{std::string(10, 'T'), 33, 35}, {std::string(76, 'T'), 0, 2}, {"", 38, 40}};
  for (const Case& c : cases) {
    Screenshot s = Draw([&] {
      SetTextColour(kGrey);
      SetBackground(kBlue);
      // The bottom border lies at the top row plus the height, 2 + 22 = 24. The width counts the
      // inside alone, so the corners stand in columns 1 and 80.
      DrawFrame(2, 1, 22, 78, false, c.title);
    });
    const std::string expected =
        "┌" + [&] { std::string r; for (int i = 0; i < c.before; ++i) r += "─"; return r; }() + c.title +
        [&] { std::string r; for (int i = 0; i < c.after; ++i) r += "─"; return r; }() + "┐";
    EXPECT_EQ(s.Row(2), expected) << c.title.size();
    EXPECT_EQ(FrameTitle.view(), c.title);
    std::string bottom = "└";
    for (int i = 0; i < 78; ++i) bottom += "─";
    EXPECT_EQ(s.Row(24), bottom + "┘");
    EXPECT_EQ(s.Cells(12, 1, 1), "│");
    EXPECT_EQ(s.Cells(12, 80, 80), "│");
    EXPECT_EQ(s.Cells(12, 2, 79), std::string(78, ' '));
    EXPECT_EQ(s.Row(25), std::string(80, ' '));
  }
}

TEST(DrawFrame, AFilledFrameBlanksItsInside) {
  Screenshot s = Draw([] {
    SetWindow(1, 1, 80, 25);
    // 400 characters cover rows 1 to 5 completely, so blanks inside the frame can come only from
    // the fill, and the "xx" beside it shows that the fill stops at the border.
    WriteText(std::string(400, 'x'));
    DrawFrame(1, 3, 4, 10, true, "t");
  });
  EXPECT_EQ(s.Cells(2, 3, 14), "│          │");
  EXPECT_EQ(s.Cells(5, 3, 14), "└──────────┘");
  EXPECT_EQ(s.Cells(2, 15, 16), "xx");
}

TEST(Strings, SpacesAndRepeatedCharacters) {
  EXPECT_EQ(Spaces(0).view(), "");
  EXPECT_EQ(Spaces(78).view(), std::string(78, ' '));
  EXPECT_EQ(RepeatChar(3, '-').view(), "---");
  // A negative count gives an empty string, just as zero does for Spaces.
  EXPECT_TRUE(RepeatChar(-2, '-').empty());
}

}  // namespace
