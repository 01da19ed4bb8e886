/*
 * Turns the text notation into steps of a Script, and mark strings into buffer bytes and back.
 * AddKeys cuts the notation into plain text, '&' and bracketed tokens; AddToken handles a token as
 * a mouse, timing or code command, or else looks it up in the NamedKeys table. Notation it cannot
 * read throws std::invalid_argument, but the steps added before that point stay in the script.
 */
#include "support/keynotation.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "editor/editbuffer.h"

namespace {

struct KeyCode {
  uint8_t ch = 0;
  uint8_t scan = 0;  // an extended key when not 0
};

// Built once, on the first call. The transparent comparison std::less<> lets find take a
// string_view without making a string.
const std::map<std::string, KeyCode, std::less<>>& NamedKeys() {
  static const std::map<std::string, KeyCode, std::less<>> keys = [] {
    std::map<std::string, KeyCode, std::less<>> k{
        {"Esc", {27, 0}},  {"Enter", {13, 0}},   {"BS", {8, 0}},     {"Tab", {9, 0}},
        {"Space", {' ', 0}}, {"lt", {'<', 0}},
        {"Home", {0, scan::Home}}, {"End", {0, scan::End}},   {"Up", {0, scan::Up}},
        {"Down", {0, scan::Down}}, {"Left", {0, scan::Left}}, {"Right", {0, scan::Right}},
        {"PgUp", {0, scan::PgUp}}, {"PgDn", {0, scan::PgDn}}, {"Ins", {0, scan::Ins}},
        {"Del", {0, scan::Del}},   {"F11", {0, 133}},         {"F12", {0, 134}},
        {"C-Left", {0, scan::CtrlLeft}}, {"C-Right", {0, scan::CtrlRight}},
        {"C-Home", {0, scan::CtrlHome}}, {"C-End", {0, scan::CtrlEnd}},
        {"C-PgUp", {0, scan::CtrlPgUp}}, {"C-PgDn", {0, scan::CtrlPgDn}},
        {"S-Tab", {0, scan::ShiftTab}},
    };
    // F1 to F10 have consecutive scan codes, so F10 is F1 + 9. F11 and F12 lie outside that run
    // and are listed above.
    for (int i = 1; i <= 10; ++i) k["F" + std::to_string(i)] = {0, static_cast<uint8_t>(scan::F1 + i - 1)};
    // The Alt scan codes follow the keyboard's rows.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint8_t first[] = {16, 30, 44};
    // Each letter's code is its row's first code plus its place in the row: 'r' is at index 3 of
    // the first row, so A-r is 16 + 3 = 19.
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i] != 0; ++i) k[std::string("A-") + rows[r][i]] = {0, static_cast<uint8_t>(first[r] + i)};
    // C-a is 1 and C-z is 26, so some share a code with a named key: C-h is 8 like BS, and C-m is
    // 13 like Enter.
    for (char c = 'a'; c <= 'z'; ++c) k[std::string("C-") + c] = {static_cast<uint8_t>(c - 'a' + 1), 0};
    return k;
  }();
  return keys;
}

[[noreturn]] void Bad(std::string_view token, const char* why) {
  throw std::invalid_argument("key notation <" + std::string(token) + ">: " + why);
}

// Accepts decimal digits only: a sign, a blank or an empty text throws, so a number is not
// negative.
int Number(std::string_view token, std::string_view text) {
  if (text.empty()) Bad(token, "a number is missing");
  int n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) Bad(token, "not a number");
    n = n * 10 + (c - '0');
  }
  return n;
}

// "c,r" as a screen cell.
std::pair<int, int> Cell(std::string_view token, std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) Bad(token, "a cell is column,row");
  return {Number(token, text.substr(0, comma)), Number(token, text.substr(comma + 1))};
}

// The token splits at its first blank: in "Mark before 1" the word is "Mark" and the rest "before
// 1", blanks included. A word that is no command falls to the last branch, which looks up the
// whole token as a key name.
void AddToken(Script& s, std::string_view token) {
  const auto space = token.find(' ');
  const std::string_view word = token.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : token.substr(space + 1);
  if (word == "Click" || word == "Press" || word == "Release" || word == "Move") {
    auto [c, r] = Cell(token, rest);
    if (word == "Click") s.Click(c, r);
    if (word == "Press") s.Press(c, r);
    if (word == "Release") s.Release(c, r);
    if (word == "Move") s.Move(c, r);
  } else if (word == "Drag") {
    const auto second = rest.find(' ');
    if (second == std::string_view::npos) Bad(token, "a drag is from and to");
    auto [c1, r1] = Cell(token, rest.substr(0, second));
    auto [c2, r2] = Cell(token, rest.substr(second + 1));
    // The pauses part the events as a hand does: the editor reads where the
    // press was before the pointer moves on.
    s.Press(c1, r1).Wait(20).Move(c2, r2).Wait(20).Release(c2, r2).Wait(50);
  } else if (word == "Wait") {
    s.Wait(Number(token, rest));
  } else if (word == "Mark") {
    if (rest.empty()) Bad(token, "a mark needs a name");
    s.Mark(std::string(rest));
  } else if (word == "Hangup") {
    s.Hangup();
  } else if (word == "Key" || word == "Ext") {
    const int n = Number(token, rest);
    if (n > 255) Bad(token, "a code is one byte");
    if (word == "Key") s.Key(static_cast<uint8_t>(n));
    else s.Ext(static_cast<uint8_t>(n));
  } else {
    std::string_view name = token;
    int times = 1;
    // "BS*20" becomes the name "BS" and 20 repeats; a count of 0 sends nothing.
    if (const auto star = name.find('*'); star != std::string_view::npos) {
      times = Number(token, name.substr(star + 1));
      name = name.substr(0, star);
    }
    uint8_t shift = 0;
    const auto& keys = NamedKeys();
    auto it = keys.find(name);
    // The full name is tried first, so S-Tab keeps its own scan code and carries no shift state.
    // S-Enter is not in the table, so it becomes Enter with the left Shift down.
    if (it == keys.end() && name.substr(0, 2) == "S-") {
      shift = kShiftLeft;
      it = keys.find(name.substr(2));
    }
    if (it == keys.end()) Bad(token, "unknown key");
    for (int i = 0; i < times; ++i) {
      if (it->second.scan != 0) s.Ext(it->second.scan, shift);
      else s.Key(it->second.ch, shift);
    }
  }
}

}  // namespace

// An '&' is only remembered here and takes effect when the next piece is found, so several in a
// row act as one and a final one does nothing.
Script& AddKeys(Script& script, std::string_view notation) {
  std::size_t i = 0;
  bool join = false;
  while (i < notation.size()) {
    if (notation[i] == '&') {
      join = true;
      ++i;
      continue;
    }
    // Together must come before the step is added, as it applies to the step that follows. With a
    // run of plain text or a drag, it is called once for the whole piece.
    if (join) script.Together();
    join = false;
    if (notation[i] == '<') {
      const auto end = notation.find('>', i);
      if (end == std::string_view::npos) Bad(notation.substr(i), "no closing '>'");
      AddToken(script, notation.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // Plain text runs to the next '<' or '&', so those two cannot be typed directly: <lt> gives
      // '<' and <Key 38> gives '&'. A '>' outside a token is typed as it stands.
      const auto end = notation.find_first_of("<&", i);
      const auto text = notation.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
      script.Type(text);
      i += text.size();
    }
  }
  return script;
}

Script Keys(std::string_view notation) {
  Script s;
  AddKeys(s, notation);
  return s;
}

std::string Glyphs(std::string_view utf8) { return Cp437(utf8); }

std::string MarkBytes(std::string_view notation) {
  std::string bytes;
  for (char c : notation) {
    if (c == '.') bytes += Unmarked;
    else if (c == '#') bytes += Marked;
    else throw std::invalid_argument("mark notation: '" + std::string(1, c) + "' is neither '.' nor '#'");
  }
  return bytes;
}

std::string MarkNotation(std::string_view bytes) {
  std::string s;
  for (char b : bytes) s += b == Unmarked ? '.' : b == Marked ? '#' : '?';
  return s;
}

// "#.*" matches a marked byte, an unmarked byte and then anything or nothing, while "#." needs
// exactly two bytes. The star counts only at the end; elsewhere it is a bad character and throws
// when the comparison reaches it.
bool MarksMatch(std::string_view pattern, std::string_view bytes) {
  const bool open = !pattern.empty() && pattern.back() == '*';
  if (open) pattern.remove_suffix(1);
  if (open ? bytes.size() < pattern.size() : bytes.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') continue;
    if (pattern[i] != '#' && pattern[i] != '.') throw std::invalid_argument("mark pattern: bad character");
    if (bytes[i] != (pattern[i] == '#' ? Marked : Unmarked)) return false;
  }
  return true;
}
