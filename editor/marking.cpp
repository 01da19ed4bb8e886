#include "editor/marking.h"

#include <algorithm>

#include "console/console.h"
#include "editor/editbuffer.h"
#include "editor/session.h"


namespace {

bool LetterAt(int j) { return IsWordLetter(static_cast<char>(Editor.buffer.text.at(j))); }

int WordStart(int j) {
  while (j > 0 && LetterAt(j - 1)) --j;
  return j;
}

}  // namespace

void FlipMark(int j) {
  if (!LetterAt(j)) return;
  char& mark = Editor.buffer.attributes[j];
  mark = mark == Marked ? Unmarked : Marked;
}

void SettleMarks(int from, int to) {
  const int E = EndMarkPosition();
  from = WordStart(std::clamp(from, 0, std::max(E, 0)));
  to = std::clamp(to, from, std::max(E, 0));
  while (to < E && LetterAt(to)) ++to;
  char word = Unmarked;
  for (int j = from; j < to; ++j) {
    if (!LetterAt(j)) continue;
    char& mark = Editor.buffer.attributes[j];
    if (j == 0 || !LetterAt(j - 1)) word = mark == Marked ? Marked : Unmarked;
    mark = word;
  }
}

void ToggleMarks(bool& marksChanged) {
  KeepCursorAndSelectionInText();
  const int E = EndMarkPosition();
  const int start = Editor.buffer.selectionStart;
  const int end = Editor.buffer.selectionEnd;
  if (start < end) {
    // Whole words: from the start of the word the selection begins in to
    // the end of the word it ends in. The selection stays, so a second
    // toggle flips the same words back.
    for (int j = WordStart(start); j < E && (j < end - 1 || LetterAt(j)); ++j) FlipMark(j);
  } else {
    const int cursor = Editor.buffer.cursor;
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
  Editor.modes.inverted = !Editor.modes.inverted;
}
