// What a document's text is made of, in one place for the editor, the text
// and exercise files and printing: the characters a text file keeps, the
// separators between words, and so the one definition of a word. The editor
// holds nothing a text file would lose, so that what is saved is what was
// shown.
#pragma once

#include <array>
#include <string_view>

// With the blank, these separate words in the text files, the records and
// the page grid: " ' ( - ) % , ; : ! ? ¿ ¡ .
constexpr std::string_view SeparatorChars{"\"'(-)%,;:!?\xA8\xAD.", 14};

// The 104 characters a line read from a text file keeps; every other
// character is dropped on reading.
constexpr std::string_view TextFileChars{
    " \"!$%'(),-.:;?0123456789"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "\x81\x82\x83\x84\x85\x87\x88\x89\x8A\x8B\x8C\x8E\x93\x94\x96\x97\x99\x9A\x9C"
    "\xA0\xA1\xA2\xA3\xA4\xA5\xA8\xAD\xE1",
    104};
bool IsTextFileChar(char c);

// The blank and the SeparatorChars: what stands between words.
bool IsSeparatorOrBlank(char c);

// A character of a word: neither a blank, nor a separator, nor a paragraph
// or page end, nor the end mark. A word is a maximal run of them, so "£3" and
// "l'" + "école" read the same in the editor, the records and on paper.
// Looked up in a table: the editor asks for every character it measures.
inline constexpr auto kWordLetterTable = [] {
  std::array<bool, 256> letters{};
  letters.fill(true);
  for (unsigned char c : std::string_view("\0 \x14\x0C\x04", 5)) letters[c] = false;
  for (char c : SeparatorChars) letters[static_cast<unsigned char>(c)] = false;
  return letters;
}();
inline bool IsWordLetter(char c) { return kWordLetterTable[static_cast<unsigned char>(c)]; }

// The character the text file keeps for a typed one: itself when the file
// keeps it, its obvious stand-in when there is one (« and » give ", É gives
// E), else 0: the character is refused.
char KeptCharacter(char c);
