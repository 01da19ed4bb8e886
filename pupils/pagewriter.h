// The pupils' page: one self-contained web page (HTML, CSS and JavaScript
// inline) in which a pupil works the exercise in memory under its rules.
#pragma once

#include <string>
#include <string_view>

// The page for the document in the text store, its marks and ExerciseRules,
// titled `title` (code page 437). The text is laid out in the exercise
// sheet's display lines; it travels scrambled, so that reading the page's
// source does not give the words to find away at a glance.
std::string BuildPupilsPage(std::string_view title);

// Code page 437 text as UTF-8 with the characters that HTML and XML give a
// meaning (& < > " ') written as references.
std::string EscapedHtml(std::string_view cp437);
// The same for text in UTF-8.
std::string EscapedUtf8Html(std::string_view utf8);

// The page's template, with CSS and JavaScript inlined at build time; the
// writer fills in its @@...@@ fields.
extern const std::string_view PupilsPageTemplate;
