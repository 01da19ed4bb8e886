// The editor at work, one row per case: a document, keys in the notation of
// support/keynotation.h, and what the edit pass leaves: the buffer, its
// marks, the cursor and selection, the bell, the change flags, the clipboard
// and cells of the screen. To add a case, add a row to kCases.
//
// The editor's window is the one the main loop gives it: its first text
// column is screen column 5, its first text row screen row 6. A run that
// ends without <Esc> leaves the buffer as it stood while editing, the end
// mark (written "♦ ") still in it; <Esc> gives the text back, a paragraph
// end ("¶") in place of the end mark.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "documents/textstore.h"
#include "editor/editorscreen.h"
#include "editor/session.h"
#include "editor_session.h"
#include "support/keynotation.h"

namespace {

using namespace editor_test;

struct Cells {
  int row, from, to;
  std::string text;  // UTF-8, as the screen shows it
};
struct Colour {
  int column, row, colour;
};
struct Pass {
  std::string text, keys;
};

// Fields in this order; leave out what a case does not check.
struct EditorCase {
  std::string name{};
  std::string text{};   // the document, Doc notation
  std::string marks{};  // '.' and '#' per character; "" for all unmarked
  std::string keys{};
  std::string allowed{};  // the characters the pass takes; "" for the text file's
  std::optional<Pass> before{};  // an earlier pass on its own document (the clipboard lasts)
  // What the pass leaves.
  std::optional<std::string> out{};       // the buffer, Doc notation
  std::optional<std::string> outMarks{};  // a pattern: '.', '#', '?', a final '*'
  std::optional<int> cursor{}, selectionStart{}, selectionEnd{};
  std::optional<bool> selectionEmpty{};
  std::optional<int> bells{};
  std::optional<bool> textChanged{}, marksChanged{}, returned{};
  std::optional<bool> insertMode{}, exerciseMode{};
  std::optional<std::string> clipboard{}, clipboardMarks{};
  std::vector<Cells> cells{};
  std::vector<Colour> bg{};
};

std::string Many(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
std::string None(int n) { return Many(n, '.'); }
// Only position p checked: its mark.
std::string MarkAt(int p, char mark) { return Many(p, '?') + mark + '*'; }

// 150 lines of 99 letters and a blank: the store's 150 lines, full.
std::string LargeDocument() {
  std::string doc;
  for (int i = 0; i < 150; ++i) doc += std::string(99, static_cast<char>('a' + i % 26)) + ' ';
  doc.pop_back();
  return doc;
}
const std::string kLarge = LargeDocument();
const int kLargeSize = static_cast<int>(kLarge.size());

const std::string kTwoLines = "abcdefgh¶ijklmnop";
const std::string kSentence = "Le chat dort. l'école";
const std::string kSentenceMarkedAfterChat = ".......#.............";  // the space after chat
const std::string kSentenceLeMarked = "##...................";
const std::string kWrapped = Many(66, 'a') + " " + Many(10, 'b');

const std::vector<EditorCase> kCases = {
    // ---- Typing ----
    {.name = "TypedCharactersAreInsertedAndEscGivesTheTextBack", .text = "",
     .keys = "Le chat<Home>Oui, <Esc>", .out = "Oui, Le chat¶", .textChanged = true,
     .marksChanged = false, .returned = true, .cells = {{6, 5, 17, "Oui, Le chat♦"}}},
    {.name = "MovingAloneChangesNothing", .text = "abc¶def",
     .keys = "<Right><Down><PgDn><Ins><Ins><Esc>", .out = "abc¶def¶", .textChanged = false},
    {.name = "OverwriteReplacesButInsertsOnTheEndMark", .text = "abc", .keys = "<Ins>XY<C-End>Z",
     .out = "XYcZ♦ ", .insertMode = false},
    // Marks: "ab cd" with cd marked, then a letter typed.
    {.name = "ALetterInsideAMarkedWordIsMarked", .text = "ab cd", .marks = "...##",
     .keys = "<Right*4>x", .out = "ab cxd♦ ", .outMarks = MarkAt(4, '#'), .cursor = 5},
    {.name = "ALetterRightAfterAMarkedWordOnTheEndMarkIsMarked", .text = "ab cd", .marks = "...##",
     .keys = "<Right*5>x", .out = "ab cdx♦ ", .outMarks = MarkAt(5, '#'), .cursor = 6},
    {.name = "ALetterRightBeforeAMarkedWordIsMarked", .text = "ab cd", .marks = "...##",
     .keys = "<Right*3>x", .out = "ab xcd♦ ", .outMarks = MarkAt(3, '#'), .cursor = 4},
    {.name = "ABlankTypedInAMarkedWordNeverIs", .text = "ab cd", .marks = "...##",
     .keys = "<Right*4> ", .out = "ab c d♦ ", .outMarks = MarkAt(4, '.'), .cursor = 5},
    {.name = "ALetterInsideAnUnmarkedWordIsUnmarked", .text = "ab cd", .marks = "...##",
     .keys = "<Right>x", .out = "axb cd♦ ", .outMarks = MarkAt(1, '.'), .cursor = 2},
    {.name = "ALetterBeforeAWordsLastCharacterTakesTheWordsMark", .text = "ab cd", .marks = "....#",
     .keys = "<Right*4>x", .out = "ab cxd♦ ", .outMarks = MarkAt(4, '.'), .cursor = 5},
    {.name = "ALetterInAWordMarkedByItsFirstLetterIsMarked", .text = "ab cd", .marks = "#....",
     .keys = "<Right>x", .out = "axb cd♦ ", .outMarks = MarkAt(1, '#'), .cursor = 2},
    // Alt+E gives é, which the digits alone do not take.
    {.name = "CharactersThePassDoesNotTakeAreRefused", .text = "", .keys = "a1<A-e>2",
     .allowed = "0123456789", .out = "12♦ "},
    {.name = "KeysWithoutAMeaningInTheTextViewChangeNothing", .text = "abc",
     .keys = "<F2><F8><F4><F5><Esc>", .out = "abc¶", .textChanged = false, .marksChanged = false},
    // lastIndex 6314 with the end mark.
    {.name = "TypingAtTheLimitRingsTheBell", .text = Many(6313, 'w'), .keys = "<C-End>ab",
     .out = Many(6313, 'w') + "♦ ", .bells = 2, .textChanged = false},
    {.name = "TypingUpToTheLimitTakesWhatFits", .text = Many(6311, 'w'), .keys = "<C-End>ab",
     .out = Many(6311, 'w') + "a♦ ", .bells = 1},

    // ---- Editing keys ----
    {.name = "BackspaceJoinsParagraphs", .text = "un¶deux", .keys = "<Down><BS><Esc>", .out = "undeux¶"},
    // At the start of a wrapped line Backspace deletes the breaking space.
    {.name = "BackspaceUndoesAWrap", .text = kWrapped, .keys = "<Down><BS><Esc>",
     .out = Many(66, 'a') + Many(10, 'b') + "¶"},
    {.name = "BackspaceAtTheStartChangesNothing", .text = "abc", .keys = "<BS><Esc>", .out = "abc¶",
     .textChanged = false},
    {.name = "DelNeverTakesTheEndMark", .text = "abc", .keys = "<C-End><Del><Left><Del><Del>",
     .out = "ab♦ ", .cursor = 2},
    // The view ends at the page break's row.
    {.name = "EnterAndShiftEnterInsertBreaks", .text = "abc", .keys = "<Right><Enter><Right><S-Enter>",
     .out = "a¶b♀c♦ ", .outMarks = ".....*", .cursor = 3,
     .cells = {{7, 5, 8, "b___"}, {8, 5, 8, "    "}}},
    {.name = "TheRow25LabelDoesWhatShiftEnterDoes", .text = "abc", .keys = "<Right><Click 10,25><Wait 50>",
     .out = "a♀bc♦ "},
    // With the end mark: 6383.
    {.name = "BreaksAreRefusedAtTheBuffersLimit", .text = Many(kTextLimit - 2, 'x'),
     .keys = "<Enter><S-Enter><Esc>", .out = Many(kTextLimit - 2, 'x') + "¶", .textChanged = false},
    // Two deleted, nothing added; the last word toggled.
    {.name = "ALargeLoadedDocumentIsEditedWholeButNotGrown", .text = kLarge,
     .keys = "<C-End>zz<Enter><BS><BS><F3><Left><Enter><Esc>", .out = kLarge.substr(0, kLarge.size() - 2) + "¶",
     .outMarks = MarkAt(kLargeSize - 3, '#'), .bells = 2, .marksChanged = true, .returned = true},

    // ---- Cut and paste ----
    // "petit " cut from "le petit chat"; the cursor at the start of what was pasted.
    {.name = "CutThenPasteTwice", .text = "le petit chat",
     .keys = "<Drag 8,6 14,6><S-Del><C-End><S-Ins><S-Ins>", .out = "le chatpetit petit ♦ ", .cursor = 7,
     .selectionStart = 7, .selectionEnd = 7},
    {.name = "TheClipboardLastsFromOnePassToTheNext", .text = "!", .keys = "<S-Ins><Esc>",
     .before = Pass{"le petit chat", "<Drag 8,6 14,6><S-Del><C-End><S-Ins><S-Ins>"}, .out = "petit !¶"},
    // One word: it takes the mark of its first letter when editing starts;
    // then the text shrinks under the selection.
    {.name = "CutKeepsTheMarksAndAShrunkSelectionStaysInTheText", .text = "abcdef", .marks = "#.#.#.",
     .keys = "<Drag 5,6 9,6><C-End><BS*4><S-Del><S-Ins>", .out = "ab♦ ", .outMarks = "##..",
     .clipboard = "ab", .clipboardMarks = "##"},
    {.name = "ACutOfTenCharacters", .text = Many(20, 'c'), .keys = "<Drag 5,6 15,6><S-Del>",
     .clipboard = Many(10, 'c')},
    // lastIndex 6367 with the end mark: 6 more fit.
    {.name = "APasteIsCutShortAtThePasteLimit", .text = Many(6366, 'x'), .keys = "<S-Ins><Esc>",
     .before = Pass{Many(20, 'c'), "<Drag 5,6 15,6><S-Del>"}, .out = Many(6, 'c') + Many(6366, 'x') + "¶",
     .bells = 1},

    // ---- The mouse in the text view ----
    // Either way the ends are put in order; the cursor stays where released.
    {.name = "ADragDownSelects", .text = kTwoLines, .keys = "<Drag 7,6 10,7>", .cursor = 14,
     .selectionStart = 2, .selectionEnd = 14, .bg = {{6, 6, 1}, {7, 6, 7}, {9, 7, 7}, {10, 7, 1}}},
    {.name = "ADragUpSelects", .text = kTwoLines, .keys = "<Drag 10,7 7,6>", .cursor = 2,
     .selectionStart = 2, .selectionEnd = 14, .bg = {{6, 6, 1}, {7, 6, 7}, {9, 7, 7}, {10, 7, 1}}},
    {.name = "AClickAfterADragDownMovesTheCursorAndClearsTheSelection", .text = kTwoLines,
     .keys = "<Drag 7,6 10,7><Click 11,6><Wait 50>", .cursor = 6, .selectionEmpty = true, .marksChanged = false},
    {.name = "AClickAfterADragUpMovesTheCursorAndClearsTheSelection", .text = kTwoLines,
     .keys = "<Drag 10,7 7,6><Click 11,6><Wait 50>", .cursor = 6, .selectionEmpty = true, .marksChanged = false},
    // A terminal may deliver press, motion and release at once: the press is
    // still taken where it happened, and the drag is not mistaken for a click
    // at its end, which would toggle a word.
    {.name = "ADragThatArrivesInOneReadStillSelects", .text = kTwoLines,
     .keys = "<Press 7,6>&<Move 10,7>&<Release 10,7><Wait 50>", .selectionStart = 2, .selectionEnd = 14,
     .marksChanged = false},
    {.name = "ADragThatArrivesInOneReadSelectsInTheExerciseView", .text = kTwoLines,
     .keys = "<F3><Press 7,6>&<Move 10,7>&<Release 10,7><Wait 50>", .selectionStart = 2, .selectionEnd = 14,
     .marksChanged = false},

    // ---- The exercise view ----
    {.name = "EnterTogglesTheWordUnderTheCursor", .text = kSentence, .keys = "<F3><Right*4><Enter>",
     .out = kSentence + "♦ ", .outMarks = "...####.*", .textChanged = false, .marksChanged = true},
    {.name = "TheNounOfAnElidedArticleIsAWordOfItsOwn", .text = kSentence, .keys = "<F3><C-End><Left><Enter>",
     .outMarks = Many(14, '?') + "..#####*"},
    {.name = "EnterOnABlankRingsAndFlagsNothing", .text = kSentence, .keys = "<F3><Right><Right><Enter>",
     .outMarks = None(23), .bells = 1, .marksChanged = false},
    // From the middle of "chat" to the middle of "dort": both whole words; the
    // blank between keeps its mark.
    {.name = "ASelectionTogglesEveryWordItTouches", .text = kSentence, .marks = kSentenceMarkedAfterChat,
     .keys = "<F3><Drag 10,6 15,6><Enter>", .outMarks = "...#########.*"},
    {.name = "ASelectionToggledTwiceIsBackAsItWas", .text = kSentence, .marks = kSentenceMarkedAfterChat,
     .keys = "<F3><Drag 10,6 15,6><Enter><Enter>", .outMarks = kSentenceMarkedAfterChat + "*"},
    {.name = "AClickWithoutASelectionTogglesTheWordUnderIt", .text = kSentence,
     .keys = "<F3><Click 14,6><Wait 50>", .outMarks = "????????####*", .cursor = 9},
    {.name = "ADragInTheExerciseViewSelectsWithoutToggling", .text = kSentence, .keys = "<F3><Drag 5,6 10,6>",
     .outMarks = None(23), .marksChanged = false},
    {.name = "AClickInsideTheSelectionTogglesItsWords", .text = kSentence,
     .keys = "<F3><Drag 5,6 10,6><Click 10,6><Wait 50>", .outMarks = "##.####.*", .selectionStart = 0,
     .selectionEnd = 5},
    {.name = "AClickOutsideTheSelectionOnlyEmptiesIt", .text = kSentence,
     .keys = "<F3><Drag 5,6 10,6><Click 15,6><Wait 50>", .outMarks = None(23), .selectionEmpty = true},
    {.name = "TheToggleLabelTogglesLikeEnter", .text = kSentence, .keys = "<F3><Click 40,25><Wait 50>",
     .outMarks = "##.*"},
    // The full stop and the apostrophe keep their marks.
    {.name = "F4InvertsTheMarksAndItsLabel", .text = kSentence, .marks = kSentenceLeMarked, .keys = "<F3><F4>",
     .outMarks = "...#????????.??.*", .cells = {{25, 15, 27, " <F4> REVELER"}}},
    {.name = "F4TwiceGivesEverythingBackWithItsLabel", .text = kSentence, .marks = kSentenceLeMarked,
     .keys = "<F3><F4><F4>", .outMarks = kSentenceLeMarked + "*", .marksChanged = true,
     .cells = {{25, 15, 27, " <F4> MASQUER"}}},
    {.name = "TheTextIsFrozenInTheExerciseViewButPasteStillWorks", .text = kSentence,
     .keys = "<Drag 5,6 8,6><S-Del><F3>xy<BS><Del><S-Enter><S-Del><S-Ins>", .out = kSentence + "♦ ",
     .exerciseMode = true},
};

// gtest names a failed row by this.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorCases : public testing::TestWithParam<EditorCase> {};

TEST_P(EditorCases, Run) {
  const EditorCase& c = GetParam();
  Clipboard.text.clear();
  Clipboard.attributes.clear();
  SessionOptions options;
  options.allowed = c.allowed;
  if (c.before) Edit(Doc(c.before->text), Keys(c.before->keys));
  const std::string doc = Doc(c.text);
  Session e = Edit(doc, c.marks.empty() ? "" : MarkBytes(c.marks), Keys(c.keys), options);
  const bool insertMode = Modes.insert;
  Modes.insert = true;

  if (c.out) { EXPECT_EQ(Cp437ToUtf8(e.text), *c.out); }
  if (c.outMarks) { EXPECT_TRUE(MarksMatch(*c.outMarks, e.marks)) << *c.outMarks << " against " << MarkNotation(e.marks); }
  if (c.cursor) { EXPECT_EQ(e.cursor, *c.cursor); }
  if (c.selectionStart) { EXPECT_EQ(e.selectionStart, *c.selectionStart); }
  if (c.selectionEnd) { EXPECT_EQ(e.selectionEnd, *c.selectionEnd); }
  if (c.selectionEmpty) { EXPECT_EQ(e.selectionStart == e.selectionEnd, *c.selectionEmpty); }
  if (c.bells) { EXPECT_EQ(e.run.bells, *c.bells); }
  if (c.textChanged) { EXPECT_EQ(e.textChanged, *c.textChanged); }
  if (c.marksChanged) { EXPECT_EQ(e.marksChanged, *c.marksChanged); }
  if (c.returned) { EXPECT_EQ(e.returned, *c.returned); }
  if (c.insertMode) { EXPECT_EQ(insertMode, *c.insertMode); }
  if (c.exerciseMode) { EXPECT_EQ(Modes.exercise, *c.exerciseMode); }
  if (c.clipboard) { EXPECT_EQ(Cp437ToUtf8(Clipboard.text.view()), *c.clipboard); }
  if (c.clipboardMarks) { EXPECT_EQ(MarkNotation(Clipboard.attributes.view()), *c.clipboardMarks); }
  for (const Cells& cells : c.cells)
    EXPECT_EQ(e.run.screen.Cells(cells.row, cells.from, cells.to), cells.text) << "row " << cells.row;
  for (const Colour& b : c.bg)
    EXPECT_EQ(e.run.screen.Bg(b.column, b.row), b.colour) << "at " << b.column << "," << b.row;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

// ---- What a row cannot say ----------------------------------------------------------

TEST(EditorStart, TheDefaultCharactersAreTheTextFilesAndWordsAreTheirs) {
  EXPECT_EQ(DefaultAllowedChars, TextFileChars);
  // A word is what stands between blanks, separators and breaks: letters,
  // digits, £ and $ alike.
  for (char c : std::string_view("aZ9\x82\x9C$")) EXPECT_TRUE(IsWordLetter(c)) << int(c);
  for (char c : std::string_view("'- .\"(),;:!?%\xA8\xAD\x14\x0C\x04")) EXPECT_FALSE(IsWordLetter(c)) << int(c);
}

TEST(EditorNotation, TheTableNotationReadsAsTheScriptItStandsFor) {
  Script s = Keys("ab<Esc><S-Enter><C-Right><F3><A-e><C-d><BS*2><Click 10,25>&<Press 3,4><Mark m>");
  ASSERT_EQ(s.steps.size(), 12u);
  EXPECT_EQ(s.steps[0][0].key.ch, 'a');
  EXPECT_EQ(s.steps[2][0].key.ch, 27);
  EXPECT_EQ(s.steps[3][0].key.ch, 13);
  EXPECT_EQ(s.steps[3][0].key.shift, kShiftLeft);
  EXPECT_EQ(s.steps[4][0].key.scan, scan::CtrlRight);
  EXPECT_EQ(s.steps[5][0].key.scan, scan::F3);
  EXPECT_EQ(s.steps[6][0].key.scan, 18);
  EXPECT_EQ(s.steps[7][0].key.ch, 4);
  EXPECT_EQ(s.steps[8][0].key.ch, 8);
  EXPECT_EQ(s.steps[9][0].key.ch, 8);
  ASSERT_EQ(s.steps[10].size(), 3u);  // the click's press and release, and the joined press
  EXPECT_EQ(s.steps[10][2].mouse.column, 3);
  EXPECT_EQ(s.steps[11][0].kind, Script::Event::Marker);
  EXPECT_EQ(Doc("a¶b♀c♦ é"), "a\x14" "b\x0C" "c\x04 \x82");
  EXPECT_EQ(MarkBytes(".#"), "\x01\x02");
  EXPECT_TRUE(MarksMatch(".?#*", "\x01\x02\x02\x01"));
  EXPECT_FALSE(MarksMatch(".?#", "\x01\x02\x02\x01"));
  EXPECT_FALSE(MarksMatch("#*", "\x01"));
  EXPECT_THROW(Keys("<F13>"), std::invalid_argument);
  EXPECT_THROW(Keys("<Click 3>"), std::invalid_argument);
  EXPECT_THROW(Keys("<Esc"), std::invalid_argument);
}

TEST(EditorHooks, F1F5AndF10RunTheirParts) {
  static int rules, lists, prints;
  rules = lists = prints = 0;
  ShowRulesHook = [] {  // the rules summary leaves its own window behind
    ++rules;
    SetWindow(10, 5, 40, 15);
  };
  MarkFromWordListHook = [] { ++lists; };
  PrintTextHook = [] { ++prints; };
  Session e = Edit("abc", Keys("<F1><F5><F10><F3><F5><Click 3,25><Wait 50><Click 60,1><Wait 50><Esc>"));
  ShowRulesHook = nullptr;
  MarkFromWordListHook = nullptr;
  PrintTextHook = nullptr;
  EXPECT_EQ(rules, 2);
  EXPECT_EQ(lists, 1);  // F5 only in the exercise view
  EXPECT_EQ(prints, 2);
  EXPECT_TRUE(e.marksChanged);
  EXPECT_EQ(CurrentWindow().left, 1);
  EXPECT_EQ(CurrentWindow().bottom, 25);
  // The editor drew its window again after each F1.
  EXPECT_EQ(e.run.screen.Cells(Row(1), Column(0), Column(3)), "abc♦");
}

TEST(EditTextStore, AnEditPassComesBackIntoTheStore) {
  bool textChanged = false, marksChanged = false;
  RunScripted(Keys("<Down>tres <F3><Down><Down><Enter><Esc>"), [&] {
    MouseStartup();
    TextStore = TextStoreRecord{};
    TextStore.Lines[1] = "Il etait une fois";
    TextStore.Lines[2] = "un petit chaperon";
    TextStore.Lines[16] = "rouge";
    for (int i : {1, 2, 16}) TextStore.Marks[i] = std::string(TextStore.Lines[i].size(), Unmarked);
    TextStore.LineCount = 30;
    EditTextStore(textChanged, marksChanged);
  });
  EXPECT_TRUE(textChanged);
  EXPECT_TRUE(marksChanged);
  ASSERT_EQ(TextStore.LineCount, 16);
  EXPECT_EQ(TextStore.Lines[2].view(), "tres un petit chaperon");
  EXPECT_TRUE(TextStore.Lines[15].empty());
  EXPECT_EQ(TextStore.Lines[16].view(), "rouge");
  EXPECT_EQ(TextStore.Marks[16].view(), "\x02\x02\x02\x02\x02");
}

}  // namespace
