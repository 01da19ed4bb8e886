#include "platforms/moodle.h"

#include "console/cp437.h"
#include "platforms/sheethtml.h"

namespace {

// Shown text goes through Moodle's filters, which match characters in the
// HTML: "$$" is TeX (and MathJax's cue), "@@" algebra, ":-)" an emoticon,
// "www.x.fr" a link, "{1:SA:...}" a gap. Written as character references,
// the punctuation matches none of them and still shows as typed; the
// <nolink> around each paragraph's content keeps the filters that link or
// censor words (glossary, activity names, censorship) off the words.
std::string Shown(std::string_view utf8) { return CharacterReferences(utf8); }

// The answer inside {1:SA:=...}: Moodle's cloze reader ends an answer at
// "~", "#" or "}" unless "\" or "&" comes before, then decodes HTML
// entities, so a character reference stands for any character; "*" is the
// short answer's wildcard, "\*" a star.
std::string Gap(std::string_view word) {
  std::string answer;
  for (char c : word) answer += c == '*' ? std::string("\\*") : CharacterReferences(std::string_view(&c, 1));
  return "{1:SA:=" + answer + "}";
}

// The HTML inside CDATA, as Moodle's own export writes it; "]]>" (never in
// what we write) would be split across two sections.
std::string Cdata(std::string_view html) {
  std::string out = "<![CDATA[";
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html.substr(i, 3) == "]]>") {
      out += "]]]]><![CDATA[>";
      i += 2;
    } else {
      out += html[i];
    }
  }
  return out + "]]>";
}

// Each paragraph's content inside <nolink>.
std::string WithoutLinks(const std::string& html) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    std::size_t open = html.find("<p>", at);
    if (open == std::string::npos) break;
    std::size_t close = html.find("</p>", open);
    out += html.substr(at, open + 3 - at) + "<nolink>" + html.substr(open + 3, close - open - 3) + "</nolink></p>";
    at = close + 4;
  }
  return out + html.substr(at);
}

}  // namespace

std::string BuildMoodleXml(const SheetLayout& sheet, std::string_view title) {
  const std::vector<HtmlPage> pages = SheetAsHtml(sheet, {Shown, Gap});
  const std::string name = Cp437ToUtf8(title);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (const HtmlPage& page : pages) {
    const bool cloze = page.gaps > 0;
    std::string questionName = name;
    if (sheet.pages.size() > 1) questionName += " - page " + std::to_string(page.number);
    xml += cloze ? "  <question type=\"cloze\">\n" : "  <question type=\"description\">\n";
    xml += "    <name>\n      <text>" + EscapedMarkup(questionName) + "</text>\n    </name>\n";
    xml += "    <questiontext format=\"html\">\n      <text>" + Cdata(WithoutLinks(page.html)) +
           "</text>\n    </questiontext>\n";
    xml += "    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n";
    if (cloze) {
      xml += "    <penalty>0.3333333</penalty>\n";
    } else {
      xml += "    <defaultgrade>0</defaultgrade>\n    <penalty>0</penalty>\n";
    }
    xml += "    <hidden>0</hidden>\n    <idnumber></idnumber>\n  </question>\n";
  }
  xml += "</quiz>\n";
  return xml;
}
