// The exercise view: marking the words the exercise shows. Marks live in the
// edit buffer's attributes; marking changes only characters of words.
#pragma once

#include <string_view>

// The exercise view is active; off at every editor start.
extern bool ExerciseMode;
// Toggled by each inversion of all marks; chooses the F4 label and the value
// a word list marks with. Off at every editor start.
extern bool InvertFlag;

// The characters words are made of (87): letters, digits and the accented
// letters. The apostrophe, the hyphen, spaces, punctuation and the breaks
// all separate words.
extern const std::string_view WordLetters;
bool IsWordLetter(char c);

// Flips the mark of position j when it holds a word letter.
void FlipMark(int j);

// Enter, a click or the row-25 label in exercise mode: flips every word the
// selection touches, or without a selection the word under the cursor (the
// bell when the cursor is not on a word).
void ToggleMarks(bool& marksChanged);
// F4: flips every word of the text.
void InvertMarks(bool& marksChanged);
