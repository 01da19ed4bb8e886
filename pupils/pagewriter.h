// The pupils' page: one self-contained web page (HTML, CSS and JavaScript
// inline) in which a pupil works the exercise in memory under its rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The exercise sheet's display lines, as the printed sheet shows them, for
// the page and the platform formats alike. A line's text is code page 437,
// every letter of a gap as kGapLetter and as kGapGoesOn the letters that go
// on with a gap the line before cut (a word longer than the line): neither
// character is ever in a text. Gaps are numbered in the order of the text.
constexpr char kGapLetter = '_';
constexpr char kGapGoesOn = '#';
struct SheetLine {
  std::string text;
  // What ended it, left out of text: a paragraph end (kHardBreak), a blank
  // the line broke at, a page break; 0 for a word cut at the line's width
  // and for the text's last line.
  char end = 0;
};
struct SheetLayout {
  std::vector<std::string> words;  // the gap words, code page 437
  // The text's pages; a page's last paragraph end and its break, which the
  // sheet prints as an empty line, are left out.
  std::vector<std::vector<SheetLine>> pages;
};
// The document in the text store with its marks, flattened into the edit
// buffer and cut at the sheet's width.
SheetLayout LayOutSheet();

// The page for the document in the text store, its marks and its rules,
// titled `title` (code page 437; "Exercice à trous" instead when the title
// would show a word to find). The text is laid out in the exercise
// sheet's display lines; it travels scrambled, so that reading the page's
// source does not give the words to find away at a glance.
std::string BuildPupilsPage(std::string_view title);

// The page's template, with CSS and JavaScript inlined at build time; the
// writer fills in its @@...@@ fields.
extern const std::string_view PupilsPageTemplate;
