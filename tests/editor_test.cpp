// The editor at work: typing, the editing keys, cut and paste, clicks and
// drags, and the marking of the exercise view.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "documents/textstore.h"
#include "editor/editorscreen.h"
#include "editor_session.h"
#include "screen/pointer.h"

namespace {

using namespace editor_test;

const std::string kEnd(kEndMark);
std::string Unmarked_(std::size_t n) { return std::string(n, Unmarked); }

TEST(EditorStart, TheDefaultCharactersAreTheTextFilesAndWordsAreTheirs) {
  EXPECT_EQ(DefaultAllowedChars, TextFileChars);
  // A word is what stands between blanks, separators and breaks: letters,
  // digits, £ and $ alike.
  for (char c : std::string_view("aZ9\x82\x9C$")) EXPECT_TRUE(IsWordLetter(c)) << int(c);
  for (char c : std::string_view("'- .\"(),;:!?%\xA8\xAD\x14\x0C\x04")) EXPECT_FALSE(IsWordLetter(c)) << int(c);
}

TEST(EditorTyping, CharactersAreInsertedAndEscGivesTheTextBack) {
  Script s;
  s.Type("Le chat").Ext(scan::Home).Type("Oui, ").Esc();
  Session e = Edit("", s);
  ASSERT_TRUE(e.returned);
  EXPECT_EQ(e.text, "Oui, Le chat" + HB);
  EXPECT_TRUE(e.textChanged);
  EXPECT_FALSE(e.marksChanged);
  EXPECT_EQ(e.run.screen.Cells(Row(1), Column(0), Column(12)), "Oui, Le chat♦");
}

TEST(EditorTyping, MovingAloneChangesNothing) {
  Script s;
  s.Ext(scan::Right).Ext(scan::Down).Ext(scan::PgDn).Ext(scan::Ins).Ext(scan::Ins).Esc();
  Session e = Edit("abc" + HB + "def", s);
  EXPECT_EQ(e.text, "abc" + HB + "def" + HB);
  EXPECT_FALSE(e.textChanged);
}

TEST(EditorTyping, OverwriteReplacesButInsertsOnTheEndMark) {
  Script s;
  s.Ext(scan::Ins).Type("XY").Ext(scan::CtrlEnd).Type("Z");
  Session e = Edit("abc", s);
  EXPECT_EQ(e.text, "XYcZ" + kEnd);
  EXPECT_FALSE(InsertMode);
  InsertMode = true;
}

TEST(EditorTyping, TypedLettersTakeTheMarksOfTheirWord) {
  // Marks: "ab cd" with cd marked, then a letter typed at p.
  struct Case {
    std::string marks;
    int p;
    char ch;
    char mark;
  } cases[] = {
      {"\x01\x01\x01\x02\x02", 4, 'x', Marked},    // inside a marked word
      {"\x01\x01\x01\x02\x02", 5, 'x', Marked},    // right after it, on the end mark
      {"\x01\x01\x01\x02\x02", 3, 'x', Marked},    // right before it
      {"\x01\x01\x01\x02\x02", 4, ' ', Unmarked},  // a space never is
      {"\x01\x01\x01\x02\x02", 1, 'x', Unmarked},  // inside an unmarked word
      {"\x01\x01\x01\x01\x02", 4, 'x', Unmarked},  // before the last character, only it marked
      {"\x02\x01\x01\x01\x01", 1, 'x', Marked},
  };
  for (const Case& c : cases) {
    Script s;
    for (int i = 0; i < c.p; ++i) s.Ext(scan::Right);
    s.Key(static_cast<uint8_t>(c.ch));
    Session e = Edit("ab cd", c.marks, s);
    ASSERT_EQ(e.text[c.p], c.ch);
    EXPECT_EQ(e.marks[c.p], c.mark) << "at " << c.p << " '" << c.ch << "' in " << int(c.marks[4]);
    EXPECT_EQ(e.cursor, c.p + 1);
  }
}

TEST(EditorTyping, RefusedCharactersChangeNothing) {
  SessionOptions digits;
  digits.allowed = "0123456789";
  Script s;
  s.Type("a1").Ext(18).Type("2");  // Alt+E gives é, not allowed here
  Session e = Edit("", s, digits);
  EXPECT_EQ(e.text, "12" + kEnd);
  Script f;
  f.Ext(scan::F2).Ext(scan::F8).Ext(scan::F4).Ext(scan::F5).Esc();
  Session keys = Edit("abc", f);
  EXPECT_EQ(keys.text, "abc" + HB);
  EXPECT_FALSE(keys.textChanged);
  EXPECT_FALSE(keys.marksChanged);
}

TEST(EditorTyping, TheTypingLimitRingsTheBell) {
  Script s;
  s.Ext(scan::CtrlEnd).Type("ab");
  Session e = Edit(std::string(6313, 'w'), s);  // lastIndex 6314 with the end mark
  EXPECT_EQ(e.text.size(), 6313u + 2);
  EXPECT_EQ(e.run.bells, 2);
  EXPECT_FALSE(e.textChanged);
  Session below = Edit(std::string(6311, 'w'), s);
  EXPECT_EQ(below.text.size(), 6311u + 1 + 2);
  EXPECT_EQ(below.run.bells, 1);
}

TEST(EditorKeys, BackspaceJoinsParagraphsAndUndoesWraps) {
  Script para;
  para.Ext(scan::Down).Key(8).Esc();
  EXPECT_EQ(Edit("un" + HB + "deux", para).text, "undeux" + HB);
  // At the start of a wrapped line Backspace deletes the breaking space.
  const std::string wrapped = std::string(66, 'a') + " " + std::string(10, 'b');
  Script wrap;
  wrap.Ext(scan::Down).Key(8).Esc();
  EXPECT_EQ(Edit(wrapped, wrap).text, std::string(66, 'a') + std::string(10, 'b') + HB);
  Script start;
  start.Key(8).Esc();
  Session e = Edit("abc", start);
  EXPECT_EQ(e.text, "abc" + HB);
  EXPECT_FALSE(e.textChanged);
}

TEST(EditorKeys, DelNeverTakesTheEndMark) {
  Script s;
  s.Ext(scan::CtrlEnd).Ext(scan::Del).Ext(scan::Left).Ext(scan::Del).Ext(scan::Del);
  Session e = Edit("abc", s);
  EXPECT_EQ(e.text, "ab" + kEnd);
  EXPECT_EQ(e.cursor, 2);
}

TEST(EditorKeys, EnterAndShiftEnterInsertBreaks) {
  Script s;
  s.Ext(scan::Right).Enter().Ext(scan::Right).Enter(kShiftLeft);
  Session e = Edit("abc", s);
  EXPECT_EQ(e.text, "a" + HB + "b" + PB + "c" + kEnd);
  EXPECT_EQ(e.cursor, 3);  // on the page break
  EXPECT_EQ(e.marks.substr(0, 5), "\x01\x01\x01\x01\x01");
  // The view ends at the break's row.
  EXPECT_EQ(e.run.screen.Cells(Row(2), Column(0), Column(3)), "b___");
  EXPECT_EQ(e.run.screen.Cells(Row(3), Column(0), Column(3)), "    ");
  // The row-25 label does the same as Shift+Enter.
  Script label;
  label.Ext(scan::Right).Click(10, 25).Wait(50);
  EXPECT_EQ(Edit("abc", label).text, "a" + PB + "bc" + kEnd);
}

TEST(EditorKeys, BreaksAreRefusedAtTheBuffersLimit) {
  Script s;
  s.Enter().Enter(kShiftLeft).Esc();
  Session full = Edit(std::string(kTextLimit - 2, 'x'), s);  // with the end mark: 6383
  EXPECT_EQ(full.text.size(), static_cast<std::size_t>(kTextLimit - 2 + 1));
  EXPECT_FALSE(full.textChanged);
}

TEST(EditorKeys, ALargeLoadedDocumentIsEditedWholeButNotGrown) {
  std::string doc;
  for (int i = 0; i < 150; ++i) doc += std::string(99, static_cast<char>('a' + i % 26)) + ' ';
  doc.pop_back();
  Script s;
  s.Ext(scan::CtrlEnd).Type("zz").Enter().Key(8).Key(8).Ext(scan::F3).Ext(scan::Left).Enter().Esc();
  Session e = Edit(doc, s);
  ASSERT_TRUE(e.returned);
  EXPECT_EQ(e.text, doc.substr(0, doc.size() - 2) + HB);  // two deleted, nothing added
  EXPECT_EQ(e.run.bells, 2);
  EXPECT_TRUE(e.marksChanged);
  EXPECT_EQ(e.marks[doc.size() - 3], Marked);  // the last word was toggled
}

TEST(EditorClipboard, CutThenPasteTwice) {
  Script s;
  Drag(s, 3, 1, 9, 1);  // "petit " in "le petit chat"
  s.Ext(scan::Del, kShiftLeft).Ext(scan::CtrlEnd).Ext(scan::Ins, kShiftLeft).Ext(scan::Ins, kShiftLeft);
  Session e = Edit("le petit chat", s);
  EXPECT_EQ(e.text, "le chatpetit petit " + kEnd);
  EXPECT_EQ(e.cursor, 7);  // at the start of what was pasted
  EXPECT_EQ(e.selectionStart, 7);
  EXPECT_EQ(e.selectionEnd, 7);
  // The clipboard lasts from one pass to the next.
  Script paste;
  paste.Ext(scan::Ins, kShiftLeft).Esc();
  EXPECT_EQ(Edit("!", paste).text, "petit !" + HB);
}

TEST(EditorClipboard, CutKeepsTheMarksAndAShrunkSelectionStaysInTheText) {
  Script s;
  Drag(s, 0, 1, 4, 1);
  s.Ext(scan::CtrlEnd);
  for (int i = 0; i < 4; ++i) s.Key(8);  // the text shrinks under the selection
  s.Ext(scan::Del, kShiftLeft).Ext(scan::Ins, kShiftLeft);
  // One word: it takes the mark of its first letter when editing starts.
  Session e = Edit("abcdef", "\x02\x01\x02\x01\x02\x01", s);
  EXPECT_EQ(e.text, "ab" + kEnd);
  EXPECT_EQ(e.marks, std::string("\x02\x02\x01\x01", 4));
  EXPECT_EQ(Clipboard.text.view(), "ab");
  EXPECT_EQ(Clipboard.attributes.view(), "\x02\x02");
}

TEST(EditorClipboard, APasteIsCutShortAtThePasteLimit) {
  Script s;
  Drag(s, 0, 1, 10, 1);
  s.Ext(scan::Del, kShiftLeft);
  Edit(std::string(20, 'c'), s);
  ASSERT_EQ(Clipboard.text.length, 10);
  Script paste;
  paste.Ext(scan::Ins, kShiftLeft).Esc();
  // lastIndex 6367 with the end mark: 6 more fit.
  Session e = Edit(std::string(6366, 'x'), paste);
  EXPECT_EQ(e.text, "cccccc" + std::string(6366, 'x') + HB);
  EXPECT_EQ(e.run.bells, 1);
}

TEST(EditorMouse, InTextModeAClickMovesTheCursorAndADragSelects) {
  const std::string doc = "abcdefgh" + HB + "ijklmnop";
  // Either way the ends are put in order; the cursor stays where released.
  struct Case {
    int x1, y1, x2, y2, cursor;
  } cases[] = {{2, 1, 5, 2, 14}, {5, 2, 2, 1, 2}};
  for (const Case& c : cases) {
    Script s;
    Drag(s, c.x1, c.y1, c.x2, c.y2);
    Session drag = Edit(doc, s);
    EXPECT_EQ(drag.selectionStart, 2);
    EXPECT_EQ(drag.selectionEnd, 14);
    EXPECT_EQ(drag.cursor, c.cursor);
    EXPECT_EQ(drag.run.screen.Bg(Column(1), Row(1)), 1);
    EXPECT_EQ(drag.run.screen.Bg(Column(2), Row(1)), 7);
    EXPECT_EQ(drag.run.screen.Bg(Column(4), Row(2)), 7);
    EXPECT_EQ(drag.run.screen.Bg(Column(5), Row(2)), 1);
    ClickAt(s, 6, 1);  // a click clears the selection
    Session click = Edit(doc, s);
    EXPECT_EQ(click.cursor, 6);
    EXPECT_EQ(click.selectionStart, click.selectionEnd);
    EXPECT_FALSE(click.marksChanged);
  }
}

TEST(EditorMouse, ADragThatArrivesInOneReadStillSelects) {
  // A terminal may deliver press, motion and release at once (a quick flick,
  // a slow link): the press is still taken where it happened, and the drag is
  // not mistaken for a click at its end, which would toggle a word.
  const std::string doc = "abcdefgh" + HB + "ijklmnop";
  for (bool exercise : {false, true}) {
    Script s;
    if (exercise) s.Ext(scan::F3);
    s.Press(Column(2), Row(1)).Together().Move(Column(5), Row(2)).Together();
    s.Release(Column(5), Row(2)).Wait(50);
    Session e = Edit(doc, Unmarked_(doc.size()), s);
    EXPECT_EQ(e.selectionStart, 2) << exercise;
    EXPECT_EQ(e.selectionEnd, 14) << exercise;
    EXPECT_FALSE(e.marksChanged) << exercise;
  }
}

// ---- The exercise view --------------------------------------------------------------

const std::string kSentence = "Le chat dort. l'\x82" "cole";  // l'école

TEST(ExerciseMarking, EnterTogglesTheWordUnderTheCursor) {
  Script s;
  s.Ext(scan::F3).Ext(scan::Right).Ext(scan::Right).Ext(scan::Right).Ext(scan::Right).Enter();
  Session e = Edit(kSentence, Unmarked_(kSentence.size()), s);
  EXPECT_EQ(e.marks.substr(0, 8), "\x01\x01\x01\x02\x02\x02\x02\x01");
  EXPECT_TRUE(e.marksChanged);
  EXPECT_FALSE(e.textChanged);
  EXPECT_EQ(e.text, kSentence + kEnd);  // Enter made no paragraph
}

TEST(ExerciseMarking, TheNounOfAnElidedArticleIsAWordOfItsOwn) {
  Script s;
  s.Ext(scan::F3).Ext(scan::CtrlEnd).Ext(scan::Left).Enter();
  Session e = Edit(kSentence, Unmarked_(kSentence.size()), s);
  EXPECT_EQ(e.marks.substr(14, 7), "\x01\x01\x02\x02\x02\x02\x02");
}

TEST(ExerciseMarking, OnASpaceTheBellRingsAndNothingIsFlagged) {
  Script s;
  s.Ext(scan::F3).Ext(scan::Right).Ext(scan::Right).Enter();
  Session e = Edit(kSentence, Unmarked_(kSentence.size()), s);
  EXPECT_EQ(e.run.bells, 1);
  EXPECT_FALSE(e.marksChanged);
  EXPECT_EQ(e.marks, Unmarked_(kSentence.size() + 2));
}

TEST(ExerciseMarking, ASelectionTogglesEveryWordItTouchesTwiceBack) {
  // From the middle of "chat" to the middle of "dort": both whole words; the
  // space between keeps its mark.
  std::string marks = Unmarked_(kSentence.size());
  marks[7] = Marked;  // the space after chat
  Script s;
  s.Ext(scan::F3);
  Drag(s, 5, 1, 10, 1);
  s.Enter();
  Session once = Edit(kSentence, marks, s);
  EXPECT_EQ(once.marks.substr(0, 13), "\x01\x01\x01\x02\x02\x02\x02\x02\x02\x02\x02\x02\x01");
  s.Enter();
  Session twice = Edit(kSentence, marks, s);
  EXPECT_EQ(twice.marks.substr(0, kSentence.size()), marks);
}

TEST(ExerciseMarking, ClicksInTheExerciseView) {
  // A click without a selection toggles the word under it.
  Script click;
  click.Ext(scan::F3);
  ClickAt(click, 9, 1);
  Session word = Edit(kSentence, Unmarked_(kSentence.size()), click);
  EXPECT_EQ(word.marks.substr(8, 4), "\x02\x02\x02\x02");
  EXPECT_EQ(word.cursor, 9);
  // A drag selects without toggling; a click inside the selection toggles
  // its words; a click outside it only empties it.
  Script inside;
  inside.Ext(scan::F3);
  Drag(inside, 0, 1, 5, 1);
  Session dragged = Edit(kSentence, Unmarked_(kSentence.size()), inside);
  EXPECT_EQ(dragged.marks, Unmarked_(kSentence.size() + 2));
  EXPECT_FALSE(dragged.marksChanged);
  ClickAt(inside, 5, 1);
  Session toggled = Edit(kSentence, Unmarked_(kSentence.size()), inside);
  EXPECT_EQ(toggled.marks.substr(0, 8), "\x02\x02\x01\x02\x02\x02\x02\x01");
  EXPECT_EQ(toggled.selectionStart, 0);
  EXPECT_EQ(toggled.selectionEnd, 5);
  Script outside;
  outside.Ext(scan::F3);
  Drag(outside, 0, 1, 5, 1);
  ClickAt(outside, 10, 1);
  Session emptied = Edit(kSentence, Unmarked_(kSentence.size()), outside);
  EXPECT_EQ(emptied.marks, Unmarked_(kSentence.size() + 2));
  EXPECT_EQ(emptied.selectionStart, emptied.selectionEnd);
}

TEST(ExerciseMarking, TheLabelTogglesLikeEnter) {
  Script s;
  s.Ext(scan::F3).Click(40, 25).Wait(50);
  Session e = Edit(kSentence, Unmarked_(kSentence.size()), s);
  EXPECT_EQ(e.marks.substr(0, 3), "\x02\x02\x01");
}

TEST(ExerciseMarking, InvertingTwiceGivesEverythingBackWithItsLabel) {
  std::string marks = Unmarked_(kSentence.size());
  marks[0] = marks[1] = Marked;
  Script once;
  once.Ext(scan::F3).Ext(scan::F4);
  Session a = Edit(kSentence, marks, once);
  EXPECT_EQ(a.marks.substr(0, 4), "\x01\x01\x01\x02");
  EXPECT_EQ(a.marks[12], Unmarked);  // the full stop keeps its mark
  EXPECT_EQ(a.marks[15], Unmarked);  // and so does the apostrophe
  EXPECT_EQ(a.run.screen.Cells(25, 15, 27), " <F4> REVELER");
  once.Ext(scan::F4);
  Session b = Edit(kSentence, marks, once);
  EXPECT_EQ(b.marks.substr(0, kSentence.size()), marks);
  EXPECT_EQ(b.run.screen.Cells(25, 15, 27), " <F4> MASQUER");
  EXPECT_TRUE(b.marksChanged);
}

TEST(ExerciseMarking, TheTextIsFrozenButPasteStillWorks) {
  Script s;
  Drag(s, 0, 1, 3, 1);
  s.Ext(scan::Del, kShiftLeft).Ext(scan::F3).Type("xy").Key(8).Ext(scan::Del).Enter(kShiftLeft)
      .Ext(scan::Del, kShiftLeft).Ext(scan::Ins, kShiftLeft);
  Session e = Edit(kSentence, Unmarked_(kSentence.size()), s);
  EXPECT_EQ(e.text, "Le " + kSentence.substr(3) + kEnd);
  EXPECT_TRUE(ExerciseMode);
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
  Script s;
  s.Ext(scan::F1).Ext(scan::F5).Ext(scan::F10).Ext(scan::F3).Ext(scan::F5).Click(3, 25).Wait(50)
      .Click(60, 1).Wait(50).Esc();
  Session e = Edit("abc", s);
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
  Script s;
  s.Ext(scan::Down).Type("tres ").Ext(scan::F3).Ext(scan::Down).Ext(scan::Down).Enter().Esc();
  bool textChanged = false, marksChanged = false;
  RunScripted(s, [&] {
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
