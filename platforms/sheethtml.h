// The exercise sheet as HTML for the platforms' editors: one piece per page,
// its paragraphs as <p>, its other paragraph ends as <br>, the lines the
// sheet wrapped joined again. Only p and br are written, so that the piece
// is valid in the narrowest of the formats (H5P's text blocks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pupils/pagewriter.h"

struct HtmlPage {
  int number = 0;  // the page of the text, from 1
  int gaps = 0;
  std::string html;  // UTF-8
};

// How a format writes what the sheet holds: a run of shown characters (no
// blank in it), and a gap for its word (both UTF-8).
struct HtmlWriting {
  std::string (*shown)(std::string_view utf8);
  std::string (*gap)(std::string_view word);
};

// The sheet's pages that hold something, in order. A blank that starts a
// line or follows another is a no-break space, so that indents and runs of
// blanks show as typed.
std::vector<HtmlPage> SheetAsHtml(const SheetLayout& sheet, const HtmlWriting& writing);

// s with &, <, > and " as entities, for XML and HTML alike.
std::string EscapedMarkup(std::string_view utf8);

// s with every ASCII character that is not a letter or a digit written as a
// numeric character reference ("&#36;"); other bytes (UTF-8) as they are.
std::string CharacterReferences(std::string_view utf8);
