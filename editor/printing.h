// The printout of F10: the text, or in the exercise view the exercise sheet,
// broken into lines as the screen shows it.
#pragma once

#include <string>
#include <string_view>

// Prints the edit buffer on LPT1 as one printout (one spooler job): the
// header, an empty line, one line per display line without its break
// character (unmarked word letters as "_" in the exercise view), three
// empty lines. A printer error ends the printout; false when
// the printout was not delivered whole (the caller tells the teacher).
bool PrintText();

// The header for a frame title: in the text view the part of the title in
// parentheses (the text file's name) when there is one, else the whole title.
std::string PrintHeader(std::string_view title, bool exerciseMode);
