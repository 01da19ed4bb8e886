// The edit buffer's primitives, its preparation and its finishing.
#include <gtest/gtest.h>

#include <string>

#include "editor/editbuffer.h"

namespace {

// Exercises the edit buffer at two levels: insert, delete and find on local EditString values,
// then preparation and finishing on the global Editor.buffer. That buffer outlives a test, so a
// test using it first sets text and attributes, which must match in length. PrepareEditBuffer then
// cleans the text and appends the end mark, and FinishEditBuffer turns that mark back into a
// paragraph end.
EditString Make(std::string_view s) {
  EditString b;
  b.assign(s);
  return b;
}

// Replaces text and marks only; the cursor and selection keep whatever an earlier test left in
// them.
void Load(std::string_view text) {
  Editor.buffer.text.assign(text);
  Editor.buffer.attributes.assign(std::string(text.size(), Unmarked));
}

TEST(EditBufferPrimitives, InsertMovesTheTailAndAppendsBeyondTheEnd) {
  EditString b = Make("abcd");
  EXPECT_TRUE(InsertText("XY", b, 1));
  EXPECT_EQ(b.view(), "aXYbcd");
  // The terminator has to move with the tail: four characters plus two put it at index 6.
  EXPECT_EQ(b.data[6], 0);
  EXPECT_TRUE(InsertText("!", b, 100));
  EXPECT_EQ(b.view(), "aXYbcd!");
  EXPECT_TRUE(InsertText("<", b, 0));
  EXPECT_EQ(b.view(), "<aXYbcd!");
}

TEST(EditBufferPrimitives, InsertRefusesPastTheLimitAndAPairedInsertBothOrNeither) {
  Load(std::string(kTextLimit - 1, 'a'));
  // Two more characters would make kTextLimit + 1. Neither string may change, or marks would no
  // longer line up with their characters.
  EXPECT_FALSE(InsertPaired("bc", "\x01\x01", 5));
  EXPECT_EQ(Editor.buffer.text.length, kTextLimit - 1);
  EXPECT_EQ(Editor.buffer.attributes.length, kTextLimit - 1);
  EXPECT_TRUE(InsertPaired("b", "\x02", 5));
  EXPECT_EQ(Editor.buffer.text.length, kTextLimit);
  EXPECT_EQ(Editor.buffer.attributes.length, kTextLimit);
  EXPECT_EQ(Editor.buffer.text[5], 'b');
  EXPECT_EQ(Editor.buffer.attributes[5], Marked);
  EXPECT_FALSE(InsertPaired("c", "\x01", 0));
  // The buffer's own room is larger; a caller may ask for it explicitly,
  // never beyond it.
  EditString full;
  full.assign(std::string(kEditRoom - 1, 'z'));
  EXPECT_TRUE(InsertText("y", full, 0, kEditRoom));
  EXPECT_FALSE(InsertText("y", full, 0, kEditRoom + 10));
  EXPECT_EQ(full.length, kEditRoom);
}

TEST(EditBufferPrimitives, DeleteBeyondTheEndChangesNothingAndALongCountStopsAtTheEnd) {
  EditString b = Make("abcdef");
  DeleteText(b, 7, 1);
  EXPECT_EQ(b.view(), "abcdef");
  DeleteText(b, 6, 3);  // at the terminator: nothing to delete
  EXPECT_EQ(b.view(), "abcdef");
  DeleteText(b, 1, 2);
  EXPECT_EQ(b.view(), "adef");
  // Only two characters follow index 2 of "adef", so the count of 100 is cut to 2 and the
  // terminator lands at index 2.
  DeleteText(b, 2, 100);
  EXPECT_EQ(b.view(), "ad");
  EXPECT_EQ(b.data[2], 0);
}

TEST(EditBufferPrimitives, FindTextFromAStart) {
  EditString b = Make("la la land");
  EXPECT_EQ(FindText("la", b, 0), 0);
  // The result counts from the beginning of the buffer, not from the start position: the match is
  // at 3, not 2.
  EXPECT_EQ(FindText("la", b, 1), 3);
  EXPECT_EQ(FindText("lan", b, 4), 6);
  EXPECT_EQ(FindText("x", b, 0), -1);
  EXPECT_EQ(FindText("", b, 10), -1);  // start at the length, even empty
  EXPECT_EQ(FindText("", b, 9), 9);
  EXPECT_EQ(FindText("d", b, 9), 9);
}

TEST(EditBufferPreparation, RunsOfParagraphEndsBeforeAPageBreakBecomeOne) {
  // Some literals below are split because a hex escape takes in every hex digit after it: "\x0Cb"
  // would be one escape, not a page break and a 'b'.
  struct Case {
    std::string in, edited;
  } cases[] = {
      {"A\x14\x14\x14\x0C", "A\x14\x0C\x04 "},
      {"\x14\x14\x0C", "\x14\x0C\x04 "},
      {"a\x14\x14\x0C" "b\x14\x14\x14\x14\x0C" "c", "a\x14\x0C" "b\x14\x0C" "c\x04 "},
      {"a\x14\x0C\x14\x14", "a\x14\x0C\x14\x14\x04 "},  // only the runs before a break
      {"", "\x04 "},
  };
  for (const Case& c : cases) {
    Load(c.in);
    PrepareEditBuffer();
    EXPECT_EQ(Editor.buffer.text.view(), c.edited);
    EXPECT_EQ(Editor.buffer.attributes.length, Editor.buffer.text.length);
  }
}

TEST(EditBufferPreparation, MarksFollowTheirCharactersThroughTheCleaning) {
  Editor.buffer.text.assign("ab\x14\x14\x0C" "c");
  Editor.buffer.attributes.assign("\x02\x01\x01\x02\x01\x02");
  PrepareEditBuffer();
  EXPECT_EQ(Editor.buffer.text.view(), "ab\x14\x0C" "c\x04 ");
  // Of the two paragraph ends, marked 1 and 2, the one next to the page break survives with its 2.
  // The last two bytes are the end mark's, both Unmarked.
  EXPECT_EQ(Editor.buffer.attributes.view(), "\x02\x01\x02\x01\x02\x01\x01");
}

TEST(EditBufferPreparation, AnEmptyDocumentComesBackAsOneParagraphEnd) {
  Load("");
  PrepareEditBuffer();
  EXPECT_EQ(Editor.buffer.text.view(), "\x04 ");
  EXPECT_EQ(EndMarkPosition(), 0);
  FinishEditBuffer();
  EXPECT_EQ(Editor.buffer.text.view(), "\x14");
  // The attributes stay one longer than the text; the byte under the
  // paragraph end is Unmarked.
  EXPECT_EQ(Editor.buffer.attributes.view(), "\x01\x01");
}

TEST(EditBufferPreparation, TheTextGivenBackEndsWithAParagraphEnd) {
  Editor.buffer.text.assign("Le chat");
  Editor.buffer.attributes.assign("\x02\x02\x02\x01\x01\x01\x01");
  PrepareEditBuffer();
  FinishEditBuffer();
  EXPECT_EQ(Editor.buffer.text.view(), "Le chat\x14");
  // Compares eight marks, one per character, because the attributes may run one byte past the
  // text.
  EXPECT_EQ(Editor.buffer.attributes.view().substr(0, 8), "\x02\x02\x02\x01\x01\x01\x01\x01");
}

TEST(EditBufferPreparation, TheLargestDocumentFitsWithItsEndMark) {
  const int largest = 150 * 100 + 149;
  Load(std::string(largest, 'w'));
  PrepareEditBuffer();
  EXPECT_EQ(Editor.buffer.text.length, largest + 2);
  // The two-character end mark starts at 15149, making 15151; finishing leaves one hard break in
  // its place, so 15150.
  EXPECT_EQ(Editor.buffer.text.view().substr(largest), kEndMark);
  FinishEditBuffer();
  EXPECT_EQ(Editor.buffer.text.length, largest + 1);
  EXPECT_EQ(Editor.buffer.text[largest], kHardBreak);
}

TEST(EditBufferSelection, CursorAndSelectionAreKeptWithinTheDocument) {
  Load("abc");
  PrepareEditBuffer();  // end mark at 3
  // The bound is the end mark's position, 3, not the text length of 5, so 9 and 40 both become 3.
  Editor.buffer.cursor = 9;
  Editor.buffer.selectionStart = 2;
  Editor.buffer.selectionEnd = 40;
  KeepCursorAndSelectionInText();
  EXPECT_EQ(Editor.buffer.cursor, 3);
  EXPECT_EQ(Editor.buffer.selectionStart, 2);
  EXPECT_EQ(Editor.buffer.selectionEnd, 3);
}

}  // namespace
