// The text store: pages built from the page grid, flattening into the edit
// buffer and cutting it back into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/textstore.h"
#include "documents/document.h"
#include "editor/editbuffer.h"

namespace {

// A page grid of the tests' own, zero from the start like the loader's.
constinit PageGridRecord Grid;

// One-character strings, so that the breaks can be joined to literals with +: a bare char added to
// a literal would move the pointer instead.
const std::string HB(1, kHardBreak);
const std::string PB(1, kPageBreak);

// Replaces the whole store, so nothing of an earlier test stays behind. Lines count from 1.
// Without a lineCount the count is that of the lines given; a larger one, as in SetLines({}, 15),
// adds empty lines at the end.
void SetLines(const std::vector<std::string>& lines, int lineCount = -1) {
  Doc.store = TextStoreRecord{};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Doc.store.Lines[i + 1] = lines[i];
    // One mark per character: a line and its marks must have the same length.
    Doc.store.Marks[i + 1] = std::string(lines[i].size(), Unmarked);
  }
  Doc.store.LineCount = lineCount < 0 ? static_cast<int>(lines.size()) : lineCount;
}

// One edit pass with no command: what the editor gives back unchanged.
void PassThroughEditor() {
  PrepareEditBuffer();
  FinishEditBuffer();
}

// Fills the buffer directly, without FlattenTextStore or the editor pass, so the text given here
// must bring its own closing hard break. The attributes get one byte per character, breaks
// included.
void SplitText(std::string_view text) {
  Editor.buffer.text.assign(text);
  Editor.buffer.attributes.assign(std::string(text.size(), Unmarked));
  SplitEditBuffer();
}

// The width is leading blanks + first word + 1: two blanks and "le" give 2 + 2 + 1 = 5. Blanks
// alone count the same way, 3 + 1 = 4; only the empty line gives 0.
TEST(FirstWordWidth, PositionJustAfterTheFirstWord) {
  struct Case {
    std::string line;
    int width;
  } cases[] = {
      {"", 0},
      {"chat", 5},
      {"Bonjour monde", 8},
      {"  le chat", 5},
      {"       x", 9},          // leading blanks count, however many:
      {"        loin", 13},     // a wrap leaves them at the line's start
      {"   ", 4},               // blanks only
      {"a", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstWordWidth(c.line), c.width) << '"' << c.line << '"';
}

// With w the FirstWordWidth of the second line, the separator is a hard break when 70 -
// firstLength is more than w, otherwise a blank. At 57 the room is 13 and w is 13, so the line
// counts as wrapped. The empty first line is the exception: 70 is less than w = 76, yet it still
// gets a hard break.
TEST(Flattening, ALineEndIsTypedWhenTheNextFirstWordWouldHaveFitted) {
  struct Case {
    int firstLength;
    std::string second;
    char separator;
  } cases[] = {
      {5, "deux", kHardBreak},                        // two short lines
      {68, "abcdefghi suite", ' '},                   // 70 - 68 = 2, w = 10
      {48, std::string(8, ' ') + "loin", kHardBreak},  // w = 13
      {57, std::string(8, ' ') + "loin", ' '},         // the rest of a wrap's run of blanks
      {66, "mots", ' '},                              // 70 - 66 = 4, w = 5
      {60, "mots", kHardBreak},                       // 10 > 5
      {64, "mots", kHardBreak},                       // 6 > 5
      {65, "mots", ' '},                              // 5 is not more than 5
      {0, std::string(75, 'x'), kHardBreak},          // an empty line is an empty paragraph
  };
  for (const Case& c : cases) {
    SetLines({std::string(c.firstLength, 'a'), c.second});
    FlattenTextStore();
    const std::string expected = std::string(c.firstLength, 'a') + c.separator + c.second;
    EXPECT_EQ(Editor.buffer.text.view(), expected) << c.firstLength << " then " << c.second;
    // The separator stands at index firstLength, just behind the first line, and is marked whether
    // it is a break or a blank.
    EXPECT_EQ(Editor.buffer.attributes[c.firstLength], Marked);
    EXPECT_EQ(Editor.buffer.attributes.length, Editor.buffer.text.length);
  }
}

TEST(Flattening, APageThatEndsWithEmptyLinesComesBackOnItsPage) {
  std::vector<std::string> lines{"un", "deux", "trois"};
  lines.resize(15);
  lines.push_back("page deux");
  SetLines(lines, 30);
  FlattenTextStore();
  EXPECT_EQ(Editor.buffer.text.view(),
            "un" + HB + "deux" + HB + "trois" + HB + std::string(11, kHardBreak) + PB + "page deux");

  PassThroughEditor();  // the cleaning leaves one paragraph end before the break
  SplitEditBuffer();
  ASSERT_EQ(Doc.store.LineCount, 16);
  EXPECT_EQ(Doc.store.Lines[1].view(), "un");
  EXPECT_EQ(Doc.store.Lines[3].view(), "trois");
  for (int i = 4; i <= 15; ++i) EXPECT_TRUE(Doc.store.Lines[i].empty()) << i;
  EXPECT_EQ(Doc.store.Lines[16].view(), "page deux");
}

TEST(Flattening, APageWhoseLastLineIsNotEmptyFlowsOn) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 16; ++i) lines.push_back("ligne " + std::to_string(i));
  SetLines(lines, 30);
  FlattenTextStore();
  EXPECT_EQ(Editor.buffer.text.view().find(kPageBreak), std::string_view::npos);
  PassThroughEditor();
  SplitEditBuffer();
  ASSERT_EQ(Doc.store.LineCount, 16);
  EXPECT_EQ(Doc.store.Lines[15].view(), "ligne 15");
  EXPECT_EQ(Doc.store.Lines[16].view(), "ligne 16");
}

// Fifteen empty lines flatten to no character at all. The editor pass gives back a single hard
// break, and the split turns that into one line, so the count of 15 does not return.
TEST(Flattening, AnEmptyDocumentComesBackAsOneEmptyLine) {
  SetLines({}, 15);
  FlattenTextStore();
  EXPECT_EQ(Editor.buffer.text.length, 0);
  PassThroughEditor();
  EXPECT_EQ(Editor.buffer.text.view(), HB);
  SplitEditBuffer();
  EXPECT_EQ(Doc.store.LineCount, 1);
  EXPECT_TRUE(Doc.store.Lines[1].empty());
}

TEST(Flattening, AFullStoreOfLongLinesLosesNoCharacter) {
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) lines.push_back(std::string(100, static_cast<char>('a' + i % 26)));
  SetLines(lines);
  FlattenTextStore();
  // 150 lines of 100 characters and one separator between neighbours: 15,000 + 149. Line n starts
  // at (n - 1) x 101, so the last starts at 15,049 and ends with the text.
  EXPECT_EQ(Editor.buffer.text.length, 150 * 100 + 149);
  EXPECT_EQ(Editor.buffer.text.view().substr(150 * 101 - 101, 100), lines[149]);
  PrepareEditBuffer();
  // The two-character end mark must still fit behind the fullest store.
  EXPECT_EQ(Editor.buffer.text.view().substr(Editor.buffer.text.length - 2), kEndMark);
}

TEST(Splitting, AFirstLineEndingWithAPageBreakFillsItsPage) {
  SplitText("titre" + PB + "suite" + HB);
  ASSERT_EQ(Doc.store.LineCount, 16);
  EXPECT_EQ(Doc.store.Lines[1].view(), "titre");
  EXPECT_EQ(Doc.store.Marks[1].size(), 5u);
  for (int i = 2; i <= 15; ++i) EXPECT_TRUE(Doc.store.Lines[i].empty());
  EXPECT_EQ(Doc.store.Lines[16].view(), "suite");
}

TEST(Splitting, MoreThan150LinesKeeps150) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "l" + std::to_string(i) + HB;
  SplitText(text);
  EXPECT_EQ(Doc.store.LineCount, 150);
  EXPECT_EQ(Doc.store.Lines[150].view(), "l150");
}

TEST(Splitting, LongLoadedLinesThatOverflowAtTheEditorsWidthKeepEveryWord) {
  // 150 lines of 90 characters: cut at 70 they would need 300 lines.
  std::vector<std::string> lines;
  std::string words;
  for (int i = 0; i < 150; ++i) {
    std::string line;
    while (line.size() < 90) line += (line.empty() ? "" : " ") + std::string(5, static_cast<char>('a' + i % 26));
    lines.push_back(line);
    words += (words.empty() ? "" : " ") + line;
  }
  SetLines(lines);
  FlattenTextStore();
  PassThroughEditor();
  SplitEditBuffer();
  // Each line has sixteen five-letter words, so the text has 2,400. At 70 columns a line takes 11
  // of them (65 characters), which would need 219 lines. They fit in 150 only when the split cuts
  // wider than 70, up to kLineLength.
  ASSERT_LE(Doc.store.LineCount, 150);
  std::string back;
  for (int i = 1; i <= Doc.store.LineCount; ++i) {
    EXPECT_LE(Doc.store.Lines[i].size(), static_cast<std::size_t>(kLineLength));
    EXPECT_EQ(Doc.store.Marks[i].size(), Doc.store.Lines[i].size());
    // A wrap drops one blank, so joining the lines with one blank must give the words back
    // exactly.
    back += (back.empty() ? "" : " ") + Doc.store.Lines[i].str();
  }
  EXPECT_EQ(back, words);
}

// The word does not fit behind "x", so it starts a line of its own. With no blank to cut at, it is
// cut at 70 and its last 5 characters go on with " y".
TEST(Splitting, AWordLongerThanTheWidthLosesNoCharacter) {
  std::string word;
  for (int i = 0; i < 75; ++i) word += static_cast<char>('A' + i % 26);
  SplitText("x " + word + " y" + HB);
  ASSERT_EQ(Doc.store.LineCount, 3);
  EXPECT_EQ(Doc.store.Lines[1].view(), "x");
  EXPECT_EQ(Doc.store.Lines[2].view(), word.substr(0, 70));
  EXPECT_EQ(Doc.store.Lines[3].view(), word.substr(70) + " y");
}

TEST(Splitting, AWrappedLineLosesTheBlankWhereItWasCut) {
  // A run of three blanks across the cut: the first is dropped, the other
  // two begin the next line.
  const std::string first(66, 'a');
  SplitText(first + "   bbbbbb" + HB);
  ASSERT_EQ(Doc.store.LineCount, 2);
  EXPECT_EQ(Doc.store.Lines[1].view(), first);
  EXPECT_EQ(Doc.store.Lines[2].view(), "  bbbbbb");
}

TEST(Splitting, MarksComeBackWithTheirCharacters) {
  Editor.buffer.text.assign("ab" + PB + "cd" + HB);
  // Six attributes for six characters: the third belongs to the page break and the sixth to the
  // hard break, and both disappear with them.
  Editor.buffer.attributes.assign("\x02\x01\x02\x01\x02\x01");
  SplitEditBuffer();
  EXPECT_EQ(Doc.store.Marks[1].view(), "\x02\x01");
  EXPECT_EQ(Doc.store.Marks[16].view(), "\x01\x02");
}

TEST(PageGrid, BuildPageLinesMarksSeparatorsAndSelectedWords) {
  Grid.Clear();
  auto add = [](int line, std::string_view text, bool separator, bool selected) {
    // The count is raised first, so tokens start at index 1.
    PageToken& t = Grid.Tokens[line][++Grid.TokenCount[line]];
    t.text = text;
    t.separator = separator;
    t.selected = selected;
  };
  add(1, "Le", false, false);
  add(1, " ", true, false);
  add(1, "chat", false, true);
  add(1, ", ", true, false);
  add(3, std::string(300, 'z'), false, false);  // a token is cut to the line's 255
  for (int j = 0; j < 11; ++j) add(4, std::string(25, 'y'), false, true);  // 275 cut to 255
  BuildPageLines(Grid, 2);
  EXPECT_EQ(Doc.store.Lines[16].view(), "Le chat, ");
  EXPECT_EQ(Doc.store.Marks[16].view(), "\x01\x01\x02\x02\x02\x02\x02\x02\x02");
  EXPECT_TRUE(Doc.store.Lines[17].empty());
  EXPECT_EQ(Doc.store.Lines[18].size(), 255u);
  EXPECT_EQ(Doc.store.Lines[19].size(), 255u);
  EXPECT_EQ(Doc.store.Marks[19].size(), 255u);
}

TEST(RoundTrip, AMultiPageStoreComesBackWithItsMarks) {
  Doc.store = TextStoreRecord{};
  const char* words[] = {"Il", "etait", "une", "fois", "un", "petit", "chaperon", "rouge"};
  for (int i = 1; i <= 45; ++i) {
    // An empty line at each page end makes the flattening write a page break, which keeps the
    // following page in place. The lines have at most five short words, so their ends become hard
    // breaks and nothing is rewrapped.
    if (i % 15 == 0 || i % 7 == 0) continue;  // some empty lines, every page end among them
    std::string line, marks;
    for (int w = 0; w < 1 + i % 5; ++w) {
      const std::string word = words[(i + w) % 8];
      if (!line.empty()) {
        line += ' ';
        marks += Marked;
      }
      line += word;
      marks += std::string(word.size(), (i + w) % 3 == 0 ? Marked : Unmarked);
    }
    Doc.store.Lines[i] = line;
    Doc.store.Marks[i] = marks;
  }
  Doc.store.LineCount = 45;
  // A copy, because SplitEditBuffer writes its result into the same store.
  const TextStoreRecord before = Doc.store;
  FlattenTextStore();
  PassThroughEditor();
  SplitEditBuffer();
  ASSERT_EQ(Doc.store.LineCount, 44);  // the last page's trailing empty line is not kept
  for (int i = 1; i <= 44; ++i) {
    EXPECT_EQ(Doc.store.Lines[i].view(), before.Lines[i].view()) << "line " << i;
    EXPECT_EQ(Doc.store.Marks[i].view(), before.Marks[i].view()) << "line " << i;
  }
}

}  // namespace
