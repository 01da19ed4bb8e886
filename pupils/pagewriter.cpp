#include "pupils/pagewriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "documents/document.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/textchars.h"
#include "pupils/jsonwriter.h"
#include "rules/rulesrecord.h"

namespace {

bool IsLineBreak(char c) { return c == kHardBreak || c == kPageBreak || c == ' '; }
bool IsWordChar(char c) {
  return !IsSeparatorOrBlank(c) && c != kHardBreak && c != kPageBreak && c != kEndMarkChar;
}

// Code page 437 bytes as a JSON string in UTF-8.
void AppendJsonString(std::string& out, std::string_view cp437) { AppendJsonUtf8(out, Cp437ToUtf8(cp437)); }

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Whether the title would give a word to find away: one of its words is one,
// or a word of four letters or more stands inside it ("LECHAT" for "chat").
bool GivesAWayAGap(std::string_view title, const std::vector<std::string>& words) {
  const std::string low = LowerAscii(title);
  for (const std::string& word : words) {
    const std::string gap = LowerAscii(word);
    for (std::size_t at = low.find(gap); at != std::string::npos; at = low.find(gap, at + 1)) {
      const bool starts = at == 0 || !IsWordChar(low[at - 1]);
      const bool ends = at + gap.size() == low.size() || !IsWordChar(low[at + gap.size()]);
      if ((starts && ends) || gap.size() >= 4) return true;
    }
  }
  return false;
}

// The exercise as the page's script reads it:
//   {"rules": {...}, "separators": "...", "words": [gap words],
//    "pages": [[line, ...], ...]}
// the separators being what stands between words (the blank first), so that
// the page cuts words as the program does; each line as LayOutSheet gives it.
std::string ExerciseJson(const SheetLayout& sheet) {
  std::string json = "{\"rules\":{\"symbolScreen\":";
  const RulesRecord& r = Doc.rules;
  auto flag = [](bool b) { return b ? "true" : "false"; };
  json += flag(r.symbolScreen);
  json += ",\"letterGroups\":";
  json += flag(r.letterGroups);
  json += ",\"placedWord\":";
  json += flag(r.placedWord);
  json += ",\"initialDisplay\":";
  json += flag(r.initialDisplay);
  json += ",\"displayTens\":" + std::to_string(r.displayTens);
  json += ",\"consultations\":" + std::to_string(r.consultations);
  json += ",\"consultSeconds\":" + std::to_string(r.consultSeconds);
  json += "},\"separators\":";
  AppendJsonString(json, " " + std::string(SeparatorChars));
  json += ",\"words\":[";
  for (std::size_t i = 0; i < sheet.words.size(); ++i) {
    if (i > 0) json += ',';
    AppendJsonString(json, sheet.words[i]);
  }
  json += "],\"pages\":[";
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    json += p > 0 ? ",[" : "[";
    for (std::size_t l = 0; l < sheet.pages[p].size(); ++l) {
      if (l > 0) json += ',';
      AppendJsonString(json, sheet.pages[p][l].text);
    }
    json += ']';
  }
  json += "]}";
  return json;
}

// The scrambling the page's script undoes: each byte XORed with the low byte
// of a xorshift32 stream, then base64.
std::string Scrambled(std::string_view bytes, uint32_t key) {
  static const char kBase64[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string mixed(bytes);
  uint32_t state = key;
  for (char& c : mixed) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(static_cast<unsigned char>(c) ^ (state & 0xFF));
  }
  std::string out;
  out.reserve((mixed.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < mixed.size(); i += 3) {
    uint32_t n = static_cast<unsigned char>(mixed[i]) << 16;
    if (i + 1 < mixed.size()) n |= static_cast<unsigned char>(mixed[i + 1]) << 8;
    if (i + 2 < mixed.size()) n |= static_cast<unsigned char>(mixed[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < mixed.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < mixed.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// A key that depends on the exercise (the same exercise gives the same
// page), never 0 (which xorshift would keep).
uint32_t KeyOf(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h == 0 ? 1 : h;
}

std::string EscapedHtml(std::string_view cp437) {
  std::string out;
  for (char c : Cp437ToUtf8(cp437)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

SheetLayout LayOutSheet() {
  // The exercise sheet's lines: the document flattened as the editor gets
  // it, broken at the editor's width.
  const int width = Editor.window.width;
  Editor.window.width = kLineWidth;
  FlattenTextStore();
  PrepareEditBuffer();

  const EditString& text = Editor.buffer.text;
  const EditString& marks = Editor.buffer.attributes;
  const int endMark = EndMarkPosition();
  SheetLayout sheet;
  sheet.pages.emplace_back();
  int first = 0;  // where the word under way began
  for (int start = 0; start < endMark;) {
    const int end = LineEnd(start);
    const int stop = std::min(IsLineBreak(text[end]) ? end : end + 1, endMark);
    const bool pageEnds = text[end] == kPageBreak && end + 1 < endMark;
    // A page's last paragraph end and its break print as an empty line; on
    // the page the separation between pages stands for it.
    if (!(pageEnds && start == end)) {
      SheetLine line;
      line.end = end < endMark && IsLineBreak(text[end]) ? text[end] : '\0';
      for (int i = start; i < stop; ++i) {
        const char c = text[i];
        if (!IsWordChar(c)) {
          line.text += c;
          continue;
        }
        // A word is a gap by the mark of its first letter.
        if (i == 0 || !IsWordChar(text[i - 1])) first = i;
        if (marks[first] == Marked) {
          line.text += c;
        } else if (first < start) {
          line.text += kGapGoesOn;
        } else {
          line.text += kGapLetter;
          if (first == i) {
            int after = i;
            while (after < text.length && IsWordChar(text[after])) ++after;
            sheet.words.emplace_back(text.data + i, static_cast<std::size_t>(after - i));
          }
        }
      }
      sheet.pages.back().push_back(std::move(line));
    }
    if (pageEnds) sheet.pages.emplace_back();
    start = end + 1;
  }
  Editor.window.width = width;
  return sheet;
}

std::string BuildPupilsPage(std::string_view title) {
  const SheetLayout sheet = LayOutSheet();
  const std::string json = ExerciseJson(sheet);

  const uint32_t key = KeyOf(json);
  // The page's heading is what the pupil reads first: never a word to find.
  const std::string heading = EscapedHtml(GivesAWayAGap(title, sheet.words) ? Cp437("Exercice à trous") : title);
  const std::string fields[][2] = {
      {"@@TITRE@@", heading},
      {"@@CLE@@", std::to_string(key)},
      {"@@DONNEES@@", Scrambled(json, key)},
  };
  std::string page;
  page.reserve(PupilsPageTemplate.size() + json.size() * 4 / 3 + 256);
  std::string_view rest = PupilsPageTemplate;
  for (;;) {
    std::size_t at = rest.find("@@");
    if (at == std::string_view::npos) break;
    page += rest.substr(0, at);
    rest.remove_prefix(at);
    bool filled = false;
    for (const auto& [name, value] : fields) {
      if (rest.starts_with(name)) {
        page += value;
        rest.remove_prefix(name.size());
        filled = true;
        break;
      }
    }
    if (!filled) {
      page += "@@";
      rest.remove_prefix(2);
    }
  }
  page += rest;
  return page;
}
