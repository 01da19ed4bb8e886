#include "pupils/pagewriter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/cp437.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/textchars.h"
#include "rules/rulesrecord.h"

namespace {

bool IsLineBreak(char c) { return c == kHardBreak || c == kPageBreak || c == ' '; }
bool IsWordChar(char c) {
  return !IsSeparatorOrBlank(c) && c != kHardBreak && c != kPageBreak && c != kEndMarkChar;
}

// Code page 437 bytes as a JSON string in UTF-8.
void AppendJsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The exercise as the page's script reads it:
//   {"rules": {...}, "separators": "...", "words": [gap words],
//    "pages": [[line, ...], ...]}
// the separators being what stands between words (the blank first), so that
// the page cuts words as the program does;
// a line being its text with every letter of a gap as "_", and as "#" the
// letters that go on with a gap the line before cut (a word longer than the
// line): neither character is ever in a text. Gaps are numbered in the
// order of the text.
constexpr char kGapLetter = '_';
constexpr char kGapGoesOn = '#';

std::string ExerciseJson() {
  const EditString& text = EditBuffer.text;
  const EditString& marks = EditBuffer.attributes;
  const int endMark = EndMarkPosition();

  std::string words;
  std::string pages = "[[";
  bool firstWord = true;
  bool firstLine = true;
  int first = 0;  // where the word under way began
  std::string line;
  for (int start = 0; start < endMark;) {
    const int end = LineEnd(start);
    const int stop = std::min(IsLineBreak(text[end]) ? end : end + 1, endMark);
    const bool pageEnds = text[end] == kPageBreak && end + 1 < endMark;
    // A page's last paragraph end and its break print as an empty line; on
    // the page the separation between pages stands for it.
    if (!(pageEnds && start == end)) {
      line.clear();
      for (int i = start; i < stop; ++i) {
        const char c = text[i];
        if (!IsWordChar(c)) {
          line += c;
          continue;
        }
        // A word is a gap by the mark of its first letter.
        if (i == 0 || !IsWordChar(text[i - 1])) first = i;
        if (marks[first] == Marked) {
          line += c;
        } else if (first < start) {
          line += kGapGoesOn;
        } else {
          line += kGapLetter;
          if (first == i) {
            int after = i;
            while (after < text.length && IsWordChar(text[after])) ++after;
            if (!firstWord) words += ',';
            firstWord = false;
            AppendJsonString(words, std::string_view(text.data + i, static_cast<std::size_t>(after - i)));
          }
        }
      }
      if (!firstLine) pages += ',';
      firstLine = false;
      AppendJsonString(pages, line);
    }
    if (pageEnds) {
      pages += "],[";
      firstLine = true;
    }
    start = end + 1;
  }
  pages += "]]";

  const RulesRecord& r = ExerciseRules;
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string json = "{\"rules\":{\"symbolScreen\":";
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
  json += ",\"words\":[" + words + "],\"pages\":" + pages + "}";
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

std::string BuildPupilsPage(std::string_view title) {
  // The exercise sheet's lines: the document flattened as the editor gets
  // it, broken at the editor's width.
  const int width = EditorWindow.width;
  EditorWindow.width = kLineWidth;
  FlattenTextStore();
  PrepareEditBuffer();
  const std::string json = ExerciseJson();
  EditorWindow.width = width;

  const uint32_t key = KeyOf(json);
  const std::string fields[][2] = {
      {"@@TITRE@@", EscapedHtml(title)},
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
