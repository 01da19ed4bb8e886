#include "platforms/sheethtml.h"

#include "console/cp437.h"
#include "editor/editbuffer.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The page's text as one run: the lines with what ended them, a wrap's
// blank kept, a cut word joined again; a page break ends nothing more.
std::string PageText(const std::vector<SheetLine>& lines) {
  std::string text;
  for (const SheetLine& line : lines) {
    text += line.text;
    if (line.end == kHardBreak || line.end == ' ') text += line.end;
  }
  return text;
}

}  // namespace

std::string EscapedMarkup(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CharacterReferences(std::string_view utf8) {
  std::string out;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || IsAsciiAlnum(c)) {
      out += ch;
    } else {
      out += "&#" + std::to_string(c) + ";";
    }
  }
  return out;
}

std::vector<HtmlPage> SheetAsHtml(const SheetLayout& sheet, const HtmlWriting& writing) {
  std::vector<HtmlPage> pages;
  std::size_t nextWord = 0;
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    const std::string text = PageText(sheet.pages[p]);
    HtmlPage page;
    page.number = static_cast<int>(p + 1);
    std::string& html = page.html;
    std::string shown;  // shown characters not yet written
    auto flush = [&] {
      if (!shown.empty()) html += writing.shown(Cp437ToUtf8(shown));
      shown.clear();
    };
    bool inParagraph = false;
    bool lineStart = true;  // a blank here would vanish in HTML
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == kHardBreak) {
        std::size_t run = 0;
        while (i < text.size() && text[i] == kHardBreak) ++i, ++run;
        flush();
        if (!inParagraph) continue;
        // One paragraph end breaks the line; more (an empty line) end the
        // paragraph; the page's last ones are the page's end.
        if (run == 1 && i < text.size()) {
          html += "<br>";
        } else {
          html += "</p>\n";
          inParagraph = false;
        }
        lineStart = true;
        continue;
      }
      if (!inParagraph) {
        html += "<p>";
        inParagraph = true;
        lineStart = true;
      }
      if (c == ' ') {
        flush();
        html += lineStart ? "&#160;" : " ";
        lineStart = true;
        ++i;
        continue;
      }
      lineStart = false;
      if (c == kGapLetter || c == kGapGoesOn) {
        flush();
        if (c == kGapLetter && nextWord < sheet.words.size()) {
          html += writing.gap(Cp437ToUtf8(sheet.words[nextWord++]));
          ++page.gaps;
        }
        while (i < text.size() && (text[i] == kGapLetter || text[i] == kGapGoesOn)) ++i;
        continue;
      }
      shown += c;
      ++i;
    }
    flush();
    if (inParagraph) html += "</p>";
    if (html.ends_with('\n')) html.pop_back();
    if (!html.empty()) pages.push_back(std::move(page));
  }
  return pages;
}
