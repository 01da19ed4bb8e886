// The exercise view: marking the words the exercise shows. Marks live in the
// edit buffer's attributes; marking changes only characters of words.
#pragma once

#include <string_view>

#include "editor/textchars.h"  // IsWordLetter: what a word is made of

// Flips the mark of position j when it holds a word letter.
void FlipMark(int j);

// Gives the words of from .. to - 1, and those that run in or out of it, the
// form the exercise file keeps: every letter of a word the mark of its first
// letter, by which the records name it. What the exercise view shows is then
// what is saved and loaded back. The marks of what stands between words are
// never saved, and the view ignores them.
void SettleMarks(int from, int to);

// Enter, a click or the row-25 label in exercise mode: flips every word the
// selection touches, or without a selection the word under the cursor (the
// bell when the cursor is not on a word).
void ToggleMarks(bool& marksChanged);
// F4: flips every word of the text.
void InvertMarks(bool& marksChanged);
