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
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "documents/document.h"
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
  std::string text{};   // the document, Glyphs notation
  std::string marks{};  // '.' and '#' per character; "" for all unmarked
  std::string keys{};
  std::string allowed{};  // the characters the pass takes; "" for the text file's
  std::optional<Pass> before{};  // an earlier pass on its own document (the clipboard lasts)
  // What the pass leaves.
  std::optional<std::string> out{};       // the buffer, Glyphs notation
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
const std::string kEnds = "abc¶defgh";  // the end mark at 9

// Lines "ligne 01" .. with a paragraph end after each (as bytes: a cursor is
// counted in them).
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "ligne " + std::string(i < 10 ? "0" : "") + std::to_string(i) + HB;
  return text;
}
int IndexOf(const std::string& text, std::string_view what) { return static_cast<int>(text.find(what)); }
int Size(const std::string& text) { return static_cast<int>(text.size()); }
const std::string kLines40 = NumberedLines(40);
const std::string kLines50 = NumberedLines(50);
const std::string kShortPage = NumberedLines(15) + "x" + PB + "suite";
const std::string kFivePlusPage = NumberedLines(5) + PB + NumberedLines(25);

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

    // ---- Moving ----
    {.name = "UpOnTheFirstLineGoesToItsStart", .text = kEnds, .keys = "<Right><Right><Up>", .cursor = 0},
    {.name = "DownOnTheLastLineGoesToTheEndMark", .text = kEnds, .keys = "<Down><Down>", .cursor = 9},
    {.name = "DownKeepsTheColumn", .text = kEnds, .keys = "<Right><Down>", .cursor = 5},
    {.name = "LeftAtTheStartStays", .text = kEnds, .keys = "<Left>", .cursor = 0},
    {.name = "RightAtTheEndMarkStays", .text = kEnds, .keys = "<C-End><Right>", .cursor = 9},
    {.name = "EndOnTheLastLineGoesToTheEndMark", .text = kEnds, .keys = "<Down><End>", .cursor = 9},
    {.name = "HomeGoesToTheLinesStart", .text = kEnds, .keys = "<Down><Right><Home>", .cursor = 4},
    {.name = "TabStopsOnTheEndMark", .text = kEnds, .keys = "<Tab><Tab>", .cursor = 9},
    {.name = "TabAndShiftTab", .text = kEnds, .keys = "<Tab><S-Tab><Tab><Left>", .cursor = 8},
    {.name = "ShiftTabStopsAtTheStart", .text = kEnds, .keys = "<C-End><Left><S-Tab>", .cursor = 0},
    {.name = "CtrlHomeGoesToTheStart", .text = kEnds, .keys = "<Down><C-Home>", .cursor = 0},
    {.name = "UpFromALongLineToAShortOneStopsOnItsBreak", .text = "ab¶abcdefgh", .keys = "<C-End><Up>", .cursor = 2},
    {.name = "EndOnALineBrokenAtASpaceStopsOnTheSpace", .text = Many(66, 'a') + "   bbbbbb", .keys = "<End>",
     .cursor = 66},
    {.name = "HomeOnTheLineAfterABreakAtASpace", .text = Many(66, 'a') + "   bbbbbb", .keys = "<Down><Home>",
     .cursor = 67},
    {.name = "WordRightLandsOnTheWordsLastLetter", .text = "le petit chat", .keys = "<C-Right>", .cursor = 1},
    {.name = "WordRightTwice", .text = "le petit chat", .keys = "<C-Right*2>", .cursor = 7},
    {.name = "WordLeftAfterWordRight", .text = "le petit chat", .keys = "<C-Right*2><C-Left>", .cursor = 2},
    // In a text of up to two characters the only word is the last one.
    {.name = "WordRightInAnEmptyText", .text = "", .keys = "<C-Right>", .cursor = 0},
    {.name = "WordRightInAOneLetterText", .text = "a", .keys = "<C-Right>", .cursor = 1},
    {.name = "WordRightInATwoLetterText", .text = "ab", .keys = "<C-Right>", .cursor = 2},
    // Before a paragraph end the last word ends on the letter before it.
    {.name = "WordRightBeforeAParagraphEnd", .text = "le chat¶dort", .keys = "<Right*3><C-Right>", .cursor = 6},
    {.name = "RightAcrossAPageBreakShowsTheNextPage", .text = "abc♀def", .keys = "<End><Right>", .cursor = 4,
     .cells = {{6, 5, 8, "def♦"}}},
    {.name = "LeftAcrossAPageBreakShowsThePageBefore", .text = "abc♀def", .keys = "<End><Right><Left>",
     .cursor = 3, .cells = {{6, 5, 9, "abc__"}}},
    {.name = "DownAcrossAPageBreak", .text = "abc♀def", .keys = "<Right><Down>", .cursor = 5,
     .cells = {{6, 5, 7, "def"}}},
    {.name = "PageDownWithABreakInTheWindowGoesToTheNextPage", .text = "un¶deux♀trois¶quatre",
     .keys = "<Right><PgDn>", .cursor = 8, .cells = {{6, 5, 10, "trois¶"}, {7, 5, 12, "quatre♦ "}}},
    // Line 16 is a short line ending its page: the cursor's column is beyond
    // it, so the cursor lands on the break, which heads the view.
    {.name = "PageDownOntoAPageBreak", .text = kShortPage, .keys = "<End><PgDn>", .cursor = IndexOf(kShortPage, PB),
     .cells = {{6, 5, 8, "x___"}}},
    {.name = "PageDownFromAPageBreak", .text = kShortPage, .keys = "<End><PgDn><PgDn>",
     .cursor = IndexOf(kShortPage, PB) + 1, .cells = {{6, 5, 10, "suite♦"}}},
    {.name = "PageDownKeepsTheColumn", .text = kLines40, .keys = "<Right><Right><Down><PgDn>",
     .cursor = IndexOf(kLines40, "ligne 17") + 2, .cells = {{6, 5, 13, "ligne 16¶"}}},
    {.name = "PageDownEndsOnTheEndMark", .text = kLines40, .keys = "<PgDn*4>", .cursor = Size(kLines40)},
    {.name = "PageUpFirstGoesToTheTop", .text = kLines50, .keys = "<PgDn><PgDn><Down><Down><Down><PgUp>",
     .cursor = IndexOf(kLines50, "ligne 31"), .cells = {{6, 5, 13, "ligne 31¶"}}},
    {.name = "PageUpThenScrolls", .text = kLines50, .keys = "<PgDn><PgDn><Down><Down><Down><PgUp><PgUp>",
     .cursor = IndexOf(kLines50, "ligne 16"), .cells = {{6, 5, 13, "ligne 16¶"}}},
    // The view's top is less than a window below the page's first line: PgUp
    // stops there rather than show the end of the page before.
    {.name = "PageUpStopsAtTheFirstLineOfAPage", .text = kFivePlusPage, .keys = "<PgDn><Down*20><PgUp><PgUp>",
     .cursor = IndexOf(kFivePlusPage, PB) + 1, .cells = {{6, 5, 13, "ligne 01¶"}, {7, 5, 13, "ligne 02¶"}}},
    {.name = "CtrlEndShowsTheLastWindow", .text = kLines40, .keys = "<C-End>", .cursor = Size(kLines40),
     .cells = {{20, 5, 6, "♦ "}, {19, 5, 13, "ligne 40¶"}}},
    {.name = "CtrlPgUpShowsTheFirstWindow", .text = kLines40, .keys = "<C-End><Up><C-PgUp>", .cursor = 0,
     .cells = {{6, 5, 13, "ligne 01¶"}}},
    // Clicks place the cursor within the view's page.
    {.name = "AClickOnACharacter", .text = "abc¶de♀xyz", .keys = "<Click 6,6><Wait 50>", .cursor = 1},
    {.name = "AClickBeyondTheLineTakesItsLastCharacter", .text = "abc¶de♀xyz", .keys = "<Click 25,6><Wait 50>",
     .cursor = 3},
    {.name = "AClickOnTheSecondLine", .text = "abc¶de♀xyz", .keys = "<Click 6,7><Wait 50>", .cursor = 5},
    {.name = "AClickBelowThePagesLastLineIsOnThatLineNotOnTheBreak", .text = "abc¶de♀xyz",
     .keys = "<Click 6,14><Wait 50>", .cursor = 5},
    {.name = "AClickOnAPageBreakHeadingTheText", .text = "♀abc", .keys = "<Click 15,6><Wait 50>", .cursor = 0},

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

// The end mark of "le petit chat" is at 13; Ctrl+Right used to go back two
// places from there, and to stick inside the last word: from anywhere in the
// last word, once, twice and three times, it stays on the end mark.
std::vector<EditorCase> WordRightInTheLastWord() {
  const std::pair<const char*, const char*> from[] = {
      {"FromTheLastWordsFirstLetter", "<C-Right><C-Right><Right><Right>"},
      {"FromInsideTheLastWord", "<C-End><Left><Left>"},
      {"FromTheLastLetter", "<C-End><Left>"},
      {"FromTheEndMark", "<C-End>"},
  };
  std::vector<EditorCase> cases;
  for (const auto& [where, keys] : from) {
    std::string presses;
    for (int n = 1; n <= 3; ++n) {
      presses += "<C-Right>";
      cases.push_back({.name = std::string("WordRight") + where + "GoesToTheEndMark" + std::to_string(n),
                       .text = "le petit chat", .keys = keys + presses, .cursor = 13});
    }
  }
  return cases;
}

std::vector<EditorCase> AllCases() {
  std::vector<EditorCase> cases = kCases;
  for (EditorCase& c : WordRightInTheLastWord()) cases.push_back(std::move(c));
  return cases;
}

class EditorCases : public testing::TestWithParam<EditorCase> {};

TEST_P(EditorCases, Run) {
  const EditorCase& c = GetParam();
  Editor.clipboard.text.clear();
  Editor.clipboard.attributes.clear();
  SessionOptions options;
  options.allowed = c.allowed;
  if (c.before) Edit(Glyphs(c.before->text), Keys(c.before->keys));
  const std::string doc = Glyphs(c.text);
  Session e = Edit(doc, c.marks.empty() ? "" : MarkBytes(c.marks), Keys(c.keys), options);
  const bool insertMode = Editor.modes.insert;
  Editor.modes.insert = true;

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
  if (c.exerciseMode) { EXPECT_EQ(Editor.modes.exercise, *c.exerciseMode); }
  if (c.clipboard) { EXPECT_EQ(Cp437ToUtf8(Editor.clipboard.text.view()), *c.clipboard); }
  if (c.clipboardMarks) { EXPECT_EQ(MarkNotation(Editor.clipboard.attributes.view()), *c.clipboardMarks); }
  for (const Cells& cells : c.cells)
    EXPECT_EQ(e.run.screen.Cells(cells.row, cells.from, cells.to), cells.text) << "row " << cells.row;
  for (const Colour& b : c.bg)
    EXPECT_EQ(e.run.screen.Bg(b.column, b.row), b.colour) << "at " << b.column << "," << b.row;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorCases, testing::ValuesIn(AllCases()),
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
  EXPECT_EQ(Glyphs("a¶b♀c♦ é"), "a\x14" "b\x0C" "c\x04 \x82");
  EXPECT_EQ(MarkBytes(".#"), "\x01\x02");
  EXPECT_TRUE(MarksMatch(".?#*", "\x01\x02\x02\x01"));
  EXPECT_FALSE(MarksMatch(".?#", "\x01\x02\x02\x01"));
  EXPECT_FALSE(MarksMatch("#*", "\x01"));
  EXPECT_THROW(Keys("<F13>"), std::invalid_argument);
  EXPECT_THROW(Keys("<Click 3>"), std::invalid_argument);
  EXPECT_THROW(Keys("<Esc"), std::invalid_argument);
}

TEST(EditorServices, F1F5AndF10RunTheirParts) {
  struct Counting final : EditorServices {
    int rules = 0, lists = 0, prints = 0;
    void ShowRules() override {  // the rules summary leaves its own window behind
      ++rules;
      SetWindow(10, 5, 40, 15);
    }
    void MarkFromWordList() override { ++lists; }
    void PrintText() override { ++prints; }
  } counting;
  SessionOptions options;
  options.services = &counting;
  Session e = Edit("abc", Keys("<F1><F5><F10><F3><F5><Click 3,25><Wait 50><Click 60,1><Wait 50><Esc>"), options);
  EXPECT_EQ(counting.rules, 2);
  EXPECT_EQ(counting.lists, 1);  // F5 only in the exercise view
  EXPECT_EQ(counting.prints, 2);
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
    Doc.store = TextStoreRecord{};
    Doc.store.Lines[1] = "Il etait une fois";
    Doc.store.Lines[2] = "un petit chaperon";
    Doc.store.Lines[16] = "rouge";
    for (int i : {1, 2, 16}) Doc.store.Marks[i] = std::string(Doc.store.Lines[i].size(), Unmarked);
    Doc.store.LineCount = 30;
    EditorServices none;
    EditTextStore(textChanged, marksChanged, none);
  });
  EXPECT_TRUE(textChanged);
  EXPECT_TRUE(marksChanged);
  ASSERT_EQ(Doc.store.LineCount, 16);
  EXPECT_EQ(Doc.store.Lines[2].view(), "tres un petit chaperon");
  EXPECT_TRUE(Doc.store.Lines[15].empty());
  EXPECT_EQ(Doc.store.Lines[16].view(), "rouge");
  EXPECT_EQ(Doc.store.Marks[16].view(), "\x02\x02\x02\x02\x02");
}

}  // namespace
