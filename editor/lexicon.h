// Word lists: the words of a list file marked wherever they stand in the
// text, all at once, in the exercise view (F5).
#pragma once

// Asks for a list with the "Lexique" dialog and gives every whole-word
// occurrence of each of its entries the mark Marked (Unmarked while the
// Editor.modes.inverted is on). A list's lines may end in CR LF, CR or LF alone. Ends
// with a full screen update.
void MarkFromWordList();

