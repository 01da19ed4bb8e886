#include "editor/marking.h"

#include "console/console.h"
#include "editor/editbuffer.h"

bool ExerciseMode = false;
bool InvertFlag = false;

const std::string_view WordLetters{
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "\x85\x83\x84\x82\x8A\x88\x89\x8C\x8B\x93\x94\x97\x96\x81\x87\xE1\xA0\xA1\xA2\xA3\xA4\xA5\x8E"
    "\x99\x9A",
    87};

bool IsWordLetter(char c) { return c != 0 && WordLetters.find(c) != std::string_view::npos; }

namespace {

bool LetterAt(int j) { return IsWordLetter(static_cast<char>(EditBuffer.text.at(j))); }

int WordStart(int j) {
  while (j > 0 && LetterAt(j - 1)) --j;
  return j;
}

}  // namespace

void FlipMark(int j) {
  if (!LetterAt(j)) return;
  char& mark = EditBuffer.attributes[j];
  mark = mark == Marked ? Unmarked : Marked;
}

void ToggleMarks(bool& marksChanged) {
  KeepCursorAndSelectionInText();
  const int E = EndMarkPosition();
  const int start = EditBuffer.selectionStart;
  const int end = EditBuffer.selectionEnd;
  if (start < end) {
    // Whole words: from the start of the word the selection begins in to
    // the end of the word it ends in. The selection stays, so a second
    // toggle flips the same words back.
    for (int j = WordStart(start); j < E && (j < end - 1 || LetterAt(j)); ++j) FlipMark(j);
  } else {
    const int cursor = EditBuffer.cursor;
    if (!LetterAt(cursor)) {
      WriteChar('\a');
      return;
    }
    for (int j = WordStart(cursor); j < E && LetterAt(j); ++j) FlipMark(j);
  }
  marksChanged = true;
}

void InvertMarks(bool& marksChanged) {
  for (int j = 0; j < EndMarkPosition(); ++j) FlipMark(j);
  marksChanged = true;
  InvertFlag = !InvertFlag;
}
