// The terminal input decoder, on byte strings as terminals send them.
#include "console/keydecoder.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "editor/textchars.h"

#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this function by argument-dependent lookup when an expectation fails, so it
// stands outside the unnamed namespace below. The byte-sized fields are cast to int because a
// uint8_t would be streamed as a character, not as a number.
void PrintTo(const InputEvent& e, std::ostream* os) {
  if (e.kind == InputEvent::Kind::Key) {
    *os << "key(ch " << int(e.key.ch) << ", scan " << int(e.key.scan) << ", shift "
        << int(e.key.shift) << ")";
  } else if (e.kind == InputEvent::Kind::Refused) {
    *os << "refused";
  } else {
    // Indexed by the numeric value of the action, so the order of these names has to follow the
    // order of the MouseAction values.
    static const char* const kActions[] = {"press", "release", "move"};
    *os << "mouse(" << kActions[int(e.mouse.action)] << " button " << int(e.mouse.button)
        << " at " << e.mouse.column << "," << e.mouse.row << ")";
  }
}

namespace {

using Events = std::vector<InputEvent>;

// Short names keep the expectation tables readable. The bits combine with |, so S | C is Shift and
// Ctrl held together.
constexpr uint8_t S = kShiftBit, C = kCtrlBit, A = kAltBit;

// Expected event for a key that has a character: the scan code is 0 and ch is a code page 437
// byte. The kind is left at its default, and the whole event must equal what the decoder produces.
InputEvent K(uint8_t ch, uint8_t shift = 0) {
  InputEvent e;
  e.key = {ch, 0, shift};
  return e;
}
// Expected event for a key without a character: ch is 0 and the scan code tells which key it is,
// as in X(72) for Up or X(59) for F1.
InputEvent X(uint8_t scan, uint8_t shift = 0) {
  InputEvent e;
  e.key = {0, scan, shift};
  return e;
}
// Columns and rows are passed as int for easy writing in the tables. The casts are needed because
// braced initialization does not accept a narrowing from int to int16_t.
InputEvent M(MouseAction action, int column, int row, uint8_t button = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.mouse = {action, button, static_cast<int16_t>(column), static_cast<int16_t>(row)};
  return e;
}
// A refusal carries no key or mouse data, so one shared constant can stand for each of them in the
// tables.
const InputEvent R = [] {
  InputEvent e;
  e.kind = InputEvent::Kind::Refused;
  return e;
}();
InputEvent Press(int c, int r, uint8_t b = 0) { return M(MouseAction::Press, c, r, b); }
InputEvent Release(int c, int r, uint8_t b = 0) { return M(MouseAction::Release, c, r, b); }
// A move is expected with button 0 whatever button is held down, so there is no parameter for it.
InputEvent Move(int c, int r) { return M(MouseAction::Move, c, r); }

// All bytes in one read, then the end of input.
Events DecodeAll(const std::string& bytes, KeyDecoder d = KeyDecoder()) {
  // The decoder is taken by value: a test can pass one that has learned strings and still use its
  // own copy afterwards. Time stays at 0, so no time-out can fire, and it is Flush that settles
  // what is still undecided, such as a lone ESC.
  Events out;
  d.Feed(bytes, 0, out);
  d.Flush(out);
  return out;
}

// One byte per read, all at the same moment, then the end of input.
Events DecodeByteByByte(const std::string& bytes) {
  KeyDecoder d;
  Events out;
  // A string of explicit length 1 also carries a NUL byte, which a C string would lose. Feeding at
  // one fixed moment keeps time-outs out of the comparison with the undivided read.
  for (char c : bytes) d.Feed(std::string(1, c), 0, out);
  d.Flush(out);
  return out;
}

// One row of a table. An empty expected list is a claim of its own: the bytes must be consumed
// without giving a key, a mouse event or a refusal.
struct Case {
  const char* what;
  std::string bytes;
  Events expected;
};

// Every case decodes the same whole and split into single bytes.
void CheckCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.what;
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.expected) << c.what << " (split)";
  }
}

TEST(KeyDecoder, ControlCodesArriveAsThemselves) {
  // A raw control byte says nothing about modifiers, so Ctrl+C is expected as K(3) with no shift
  // bits, while the escape-sequence forms tested further down give K(3, C). The NUL case is built
  // with an explicit length because the literal "\0" would convert to an empty string.
  CheckCases({
      {"Ctrl+C", "\x03", {K(3)}},
      {"Ctrl+Z", "\x1a", {K(26)}},
      {"Ctrl+\\", "\x1c", {K(28)}},
      {"Ctrl+N", "\x0e", {K(14)}},
      {"Tab", "\t", {K(9)}},
      {"Enter", "\r", {K(13)}},
      {"Ctrl+J", "\n", {K(10)}},
      {"Backspace as BS", "\x08", {K(8)}},
      {"Backspace as DEL", "\x7f", {K(8)}},
      {"NUL has no key", std::string(1, '\0'), {}},
      {"printable ASCII", "a Z~", {K('a'), K(' '), K('Z'), K('~')}},
  });
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // Some literals are cut in two because a hex escape takes in every hex digit that follows it:
  // without the cut, the b after \xac would become part of the escape. The same cut recurs in
  // later tables.
  CheckCases({
      {"e acute", "\xc3\xa9", {K(0x82)}},
      {"c cedilla, a grave", "\xc3\xa7\xc3\xa0", {K(0x87), K(0x85)}},
      {"sharp s", "\xc3\x9f", {K(0xE1)}},
      {"inverted question mark", "\xc2\xbf", {K(0xA8)}},
      {"box drawing", "\xe2\x95\x90", {K(0xCD)}},
      {"euro sign has no byte: refused", "a\xe2\x82\xac" "b", {K('a'), R, K('b')}},
      {"emoji has no byte: refused", "\xf0\x9f\x98\x80", {R}},
      // Glyphs that code page 437 keeps among its control codes are never
      // typed: the pilcrow would be a paragraph end, the smiley a Ctrl+A.
      {"pilcrow", "\xc2\xb6", {R}},
      {"section sign", "\xc2\xa7", {R}},
      {"smiley", "\xe2\x98\xba", {R}},
      {"house", "\xe2\x8c\x82", {R}},
  });
}

// Characters code page 437 has no byte for: their obvious stand-in, typed
// or pasted, else the refusal (once for a whole paste); invisible ones go
// without a bell.
TEST(KeyDecoder, CharactersWithoutAByteGiveTheirStandInOrAreRefused) {
  struct Typed {
    const char* what;
    std::string utf8;
    std::string kept;  // the keys, as code page 437 bytes; "!" alone: refused
  } typed[] = {
      {"A grave", "\xc3\x80", "A"},         {"E grave", "\xc3\x88", "E"},
      {"E circumflex", "\xc3\x8a", "E"},    {"E diaeresis", "\xc3\x8b", "E"},
      {"I circumflex", "\xc3\x8e", "I"},    {"I diaeresis", "\xc3\x8f", "I"},
      {"O circumflex", "\xc3\x94", "O"},    {"U circumflex", "\xc3\x9b", "U"},
      {"U grave", "\xc3\x99", "U"},         {"A circumflex", "\xc3\x82", "A"},
      {"Y diaeresis", "\xc5\xb8", "Y"},     {"OE ligature", "\xc5\x92", "OE"},
      {"oe ligature", "\xc5\x93", "oe"},    {"right single quote", "\xe2\x80\x99", "'"},
      {"left single quote", "\xe2\x80\x98", "'"}, {"left double quote", "\xe2\x80\x9c", "\""},
      {"right double quote", "\xe2\x80\x9d", "\""}, {"ellipsis", "\xe2\x80\xa6", "..."},
      {"en dash", "\xe2\x80\x93", "-"},    {"em dash", "\xe2\x80\x94", "-"},
      {"narrow no-break space", "\xe2\x80\xaf", " "},
      // Code page 437 has them: the editor's own rule takes them on.
      {"E acute", "\xc3\x89", "\x90"},     {"guillemet", "\xc2\xab", "\xae"},
      {"euro sign", "\xe2\x82\xac", "!"},  {"Greek alpha", "\xce\xb1", "\xe0"},
      {"Cyrillic zhe", "\xd0\x96", "!"},    {"combining acute", "\xcc\x81", "!"},
      {"zero-width space", "\xe2\x80\x8b", ""}, {"byte order mark", "\xef\xbb\xbf", ""},
  };
  for (const Typed& t : typed) {
    Events keys;
    // The table's "!" is a marker and not a key, so it has to be caught before the loop below
    // would turn it into K('!').
    if (t.kept == "!") {
      keys.push_back(R);
    } else {
      for (char c : t.kept) keys.push_back(K(static_cast<uint8_t>(c)));
    }
    // The same character is tried a second time inside a paste, between two letters that show its
    // neighbours are not lost. The OE ligature gives O, E when typed and x, O, E, y when pasted; a
    // zero-width space gives nothing, then x, y.
    Events pasted = {K('x')};
    pasted.insert(pasted.end(), keys.begin(), keys.end());
    pasted.push_back(K('y'));
    CheckCases({{t.what, t.utf8, keys}, {t.what, "\x1b[200~x" + t.utf8 + "y\x1b[201~", pasted}});
  }
  CheckCases({
      {"a typed word", "C\xc5\x93ur \xc3\x80 l\xe2\x80\x99\xc3\xa9t\xc3\xa9",
       {K('C'), K('o'), K('e'), K('u'), K('r'), K(' '), K('A'), K(' '), K('l'), K('\''), K(0x82), K('t'),
        K(0x82)}},
      {"each refusal typed is one", "\xe2\x82\xac\xe2\x82\xac", {R, R}},
      {"a paste is refused once", "\x1b[200~\xe2\x82\xac" "1\xe2\x82\xac" "2\x1b[201~", {R, K('1'), K('2')}},
      {"and the next paste again", "\x1b[200~\xe2\x82\xac\x1b[201~\x1b[200~\xe2\x82\xac\x1b[201~", {R, R}},
      {"shifted in the kitty form", "\x1b[338;2u", {K('O', S), K('E', S)}},
      {"refused in the kitty form", "\x1b[8364u", {R}},
      {"a kitty key of its own (Caps Lock)", "\x1b[57358u", {}},
      {"with Ctrl: no key, no bell", "\x1b[8364;5u", {}},
  });
}

// Whatever the decoder gives for a character code page 437 lacks is a
// character a text file keeps: the editor never has to refuse a stand-in.
TEST(KeyDecoder, EveryStandInIsKeptByTheTextFile) {
  int standIns = 0;
  for (char32_t cp = 0xA0; cp < 0x3000; ++cp) {
    if (Cp437FromUnicode(cp) >= 0) continue;
    std::string utf8;
    AppendUtf8(utf8, cp);
    for (const InputEvent& e : DecodeAll(utf8)) {
      if (e.kind != InputEvent::Kind::Key) continue;
      // Counts keys and not characters: the OE ligature adds two.
      ++standIns;
      EXPECT_TRUE(IsTextFileChar(static_cast<char>(e.key.ch))) << std::hex << unsigned(cp);
    }
  }
  EXPECT_GE(standIns, 40);
}

TEST(KeyDecoder, InvalidUtf8IsDroppedWhole) {
  // Malformed bytes vanish without a refusal, unlike valid characters that have no byte. The byte
  // that breaks a sequence is not lost with it: after the lead C3, the "(" still arrives. C0 AF
  // would be a slash in two bytes, ED A0 80 is U+D800, and F4 90 80 80 is U+110000, one past the
  // last code point.
  CheckCases({
      {"lead without continuation", "\xc3(", {K('(')}},
      {"stray continuation bytes", "\x80\xbf" "a", {K('a')}},
      {"byte never in UTF-8", "\xff\xfe" "b", {K('b')}},
      {"overlong slash", "\xc0\xaf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"three-byte lead cut short", "\xe2\x82" "x", {K('x')}},
      {"cut short at the end", "ok\xe2\x82", {K('o'), K('k')}},
  });
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So ;6 is 1+1+4,
// Shift with Ctrl, and ;7 is 1+2+4, Alt with Ctrl, where the scan code follows Alt but both bits
// are reported. Shift changes the scan code of a function key, F1 going from 59 to 84, but leaves
// that of a cursor key alone.
TEST(KeyDecoder, XtermFamilyKeys) {
  // xterm, VTE (GNOME Terminal), konsole and others of xterm's kind.
  CheckCases({
      {"Up", "\x1b[A", {X(72)}},
      {"Down (application mode)", "\x1bOB", {X(80)}},
      {"Right", "\x1b[C", {X(77)}},
      {"Left", "\x1b[D", {X(75)}},
      {"Home", "\x1b[H", {X(71)}},
      {"End (application mode)", "\x1bOF", {X(79)}},
      {"Ins", "\x1b[2~", {X(82)}},
      {"Del", "\x1b[3~", {X(83)}},
      {"PgUp", "\x1b[5~", {X(73)}},
      {"PgDn", "\x1b[6~", {X(81)}},
      {"Shift+Up", "\x1b[1;2A", {X(72, S)}},
      {"Shift+Ins", "\x1b[2;2~", {X(82, S)}},
      {"Shift+Del", "\x1b[3;2~", {X(83, S)}},
      {"Shift+End", "\x1b[1;2F", {X(79, S)}},
      {"Ctrl+Left", "\x1b[1;5D", {X(115, C)}},
      {"Ctrl+Right", "\x1b[1;5C", {X(116, C)}},
      {"Ctrl+End", "\x1b[1;5F", {X(117, C)}},
      {"Ctrl+Home", "\x1b[1;5H", {X(119, C)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {X(132, C)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {X(118, C)}},
      {"Ctrl+Shift+Left keeps both bits", "\x1b[1;6D", {X(115, S | C)}},
      {"Alt+Left", "\x1b[1;3D", {X(155, A)}},
      {"F1", "\x1bOP", {X(59)}},
      {"F4", "\x1bOS", {X(62)}},
      {"F5", "\x1b[15~", {X(63)}},
      {"F6", "\x1b[17~", {X(64)}},
      {"F10", "\x1b[21~", {X(68)}},
      {"F11", "\x1b[23~", {X(133)}},
      {"F12", "\x1b[24~", {X(134)}},
      {"Shift+F1", "\x1b[1;2P", {X(84, S)}},
      {"Ctrl+F3", "\x1b[1;5R", {X(96, C)}},
      {"Alt+F4", "\x1b[1;3S", {X(107, A)}},
      {"Shift+F10", "\x1b[21;2~", {X(93, S)}},
      {"Ctrl+F10", "\x1b[21;5~", {X(103, C)}},
      {"Alt+F10", "\x1b[21;3~", {X(113, A)}},
      {"Shift+F11", "\x1b[23;2~", {X(135, S)}},
      {"Ctrl+F12", "\x1b[24;5~", {X(138, C)}},
      {"Alt+F12", "\x1b[24;3~", {X(140, A)}},
      {"Alt wins over Ctrl", "\x1b[1;7P", {X(104, C | A)}},
      {"old xterm SS3 modifier", "\x1bO2P", {X(84, S)}},
      {"Shift+Tab", "\x1b[Z", {X(15, S)}},
      {"Meta counts as Alt", "\x1b[1;9D", {X(155, A)}},
  });
}

TEST(KeyDecoder, CursorKeysWithEachModifierInXtermForm) {
  // The enhanced keyboard's codes: plain (Shift only sets the bit), Ctrl, Alt.
  struct Key {
    const char* name;
    std::string csi;  // the sequence with "%" where the modifier goes
    uint8_t plain, ctrl, alt;
  };
  const Key keys[] = {
      {"Home", "\x1b[1;%H", 71, 119, 151}, {"Up", "\x1b[1;%A", 72, 141, 152},
      {"PgUp", "\x1b[5;%~", 73, 132, 153}, {"Left", "\x1b[1;%D", 75, 115, 155},
      {"Right", "\x1b[1;%C", 77, 116, 157}, {"End", "\x1b[1;%F", 79, 117, 159},
      {"Down", "\x1b[1;%B", 80, 145, 160}, {"PgDn", "\x1b[6;%~", 81, 118, 161},
      {"Ins", "\x1b[2;%~", 82, 146, 162}, {"Del", "\x1b[3;%~", 83, 147, 163},
  };
  for (const Key& k : keys) {
    // Puts one modifier digit in place of the %. For PgUp, '5' gives ESC [5;5~ and expects scan
    // code 132 with the Ctrl bit. An explicit '1' means no modifier and must give the plain key.
    auto with = [&](char m) {
      std::string s = k.csi;
      s[s.find('%')] = m;
      return s;
    };
    CheckCases({
        {k.name, with('1'), {X(k.plain)}},
        {k.name, with('2'), {X(k.plain, S)}},
        {k.name, with('5'), {X(k.ctrl, C)}},
        {k.name, with('3'), {X(k.alt, A)}},
    });
  }
}

TEST(KeyDecoder, ShiftEnterBothForms) {
  // The two forms order their numbers differently: modifyOtherKeys sends the modifier and then the
  // code, CSI u the code and then the modifier. 130 is 1 + 1 + 128, Shift plus the Num Lock bit,
  // and the lock must not show in the result.
  CheckCases({
      {"modifyOtherKeys", "\x1b[27;2;13~", {K(13, S)}},
      {"kitty CSI u", "\x1b[13;2u", {K(13, S)}},
      {"kitty with Num Lock on", "\x1b[13;130u", {K(13, S)}},
      {"Ctrl+Enter is Ctrl+J", "\x1b[13;5u", {K(10, C)}},
      {"plain Enter stays CR", "\r", {K(13)}},
  });
}

TEST(KeyDecoder, CsiUAndModifyOtherKeysForms) {
  // With Ctrl a letter becomes its control code: c is 99, and 99 - 96 = 3. With Alt the character
  // is given up for the scan code of its key, so e (101) becomes X(18, A). Keypad keys have
  // numbers of their own and come out like the ordinary digit, Enter or cursor key.
  CheckCases({
      {"kitty Esc", "\x1b[27u", {K(27)}},
      {"kitty Ctrl+C", "\x1b[99;5u", {K(3, C)}},
      {"kitty Ctrl+Shift+Z", "\x1b[122;6u", {K(26, S | C)}},
      {"kitty Ctrl+\\", "\x1b[92;5u", {K(28, C)}},
      {"kitty Alt+e", "\x1b[101;3u", {X(18, A)}},
      {"kitty Alt+1", "\x1b[49;3u", {X(120, A)}},
      {"kitty Shift+Tab", "\x1b[9;2u", {X(15, S)}},
      {"kitty Backspace", "\x1b[127u", {K(8)}},
      {"kitty keypad 7", "\x1b[57406u", {K('7')}},
      {"kitty keypad Enter", "\x1b[57414u", {K(13)}},
      {"kitty keypad Up", "\x1b[57419u", {X(72)}},
      {"kitty keypad Del with Shift", "\x1b[57426;2u", {X(83, S)}},
      {"kitty F3 with Shift", "\x1b[13;2~", {X(86, S)}},
      {"modifyOtherKeys Ctrl+Alt has no key", "\x1b[27;7;97~", {}},
      {"modifyOtherKeys Alt+x", "\x1b[27;3;120~", {X(45, A)}},
      {"modifyOtherKeys Shift+Tab", "\x1b[27;2;9~", {X(15, S)}},
      {"CSI u with an e acute", "\x1b[233u", {K(0x82)}},
      {"kitty functional key without a BIOS key", "\x1b[57358u", {}},
  });
}

TEST(KeyDecoder, AltByEscPrefixAndEscAlone) {
  // ESC is both a key and a prefix, so several rows depend on what follows. ESC O or ESC P with
  // nothing after it is settled by the flush as an Alt key. Two ESCs alone are two Esc keys, but
  // two ESCs before [A are Alt with Up.
  CheckCases({
      {"Esc alone", "\x1b", {K(27)}},
      {"Esc Esc", "\x1b\x1b", {K(27), K(27)}},
      {"Alt+q", "\x1bq", {X(16, A)}},
      {"Alt+p", "\x1bp", {X(25, A)}},
      {"Alt+a", "\x1b" "a", {X(30, A)}},
      {"Alt+l", "\x1bl", {X(38, A)}},
      {"Alt+z", "\x1bz", {X(44, A)}},
      {"Alt+m", "\x1bm", {X(50, A)}},
      {"Alt+Shift+E", "\x1b" "E", {X(18, S | A)}},
      {"Alt+Shift+O (ESC O and nothing after)", "\x1bO", {X(24, S | A)}},
      {"Alt+1", "\x1b" "1", {X(120, A)}},
      {"Alt+0", "\x1b" "0", {X(129, A)}},
      {"Alt+-", "\x1b-", {X(130, A)}},
      {"Alt+=", "\x1b=", {X(131, A)}},
      {"Alt+. has no key", "\x1b.", {}},
      {"Alt+Enter has no key", "\x1b\r", {}},
      {"Alt+e acute has no key", "\x1b\xc3\xa9", {}},
      {"Esc then Up", "\x1b\x1b[A", {X(152, A)}},
      // The introducers of control strings, alone: Alt keys after all.
      {"Alt+Shift+P (ESC P and nothing after)", "\x1bP", {X(25, S | A)}},
      {"Alt+Shift+X (ESC X and nothing after)", "\x1bX", {X(45, S | A)}},
      {"Alt+] has no key", "\x1b]", {}},
      {"Alt+_ has no key", "\x1b_", {}},
  });
}

TEST(KeyDecoder, MetaBitWhenAsked) {
  DecoderOptions o;
  o.eightBitMeta = true;
  // The option reads the top bit as Alt: E1 is 61 hex, the letter a, plus 80 hex, and B1 is 31
  // hex, the digit 1, plus 80 hex. The parentheses around the list are needed because the macro
  // would otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(DecodeAll("\xe1\xb1", KeyDecoder(o)), (Events{X(30, A), X(120, A)}));
  // Without the option the same bytes are (invalid) UTF-8.
  EXPECT_EQ(DecodeAll("\xe1\xb1"), Events{});
}

TEST(KeyDecoder, OtherTerminalFamilies) {
  // In rxvt the last byte carries the modifier: $ is Shift, ^ is Ctrl and @ is both, while a
  // second ESC in front adds Alt. So ESC ESC [a is first Shift+Up, and Alt then moves the scan
  // code from 72 to 152 with both bits kept.
  CheckCases({
      // tmux-256color and screen
      {"tmux Home", "\x1b[1~", {X(71)}},
      {"tmux End", "\x1b[4~", {X(79)}},
      {"tmux Ctrl+Right", "\x1b[1;5C", {X(116, C)}},
      {"tmux Shift+F5", "\x1b[15;2~", {X(88, S)}},
      {"screen F1", "\x1bOP", {X(59)}},
      {"screen F2", "\x1bOQ", {X(60)}},
      // linux console
      {"linux F1", "\x1b[[A", {X(59)}},
      {"linux F5", "\x1b[[E", {X(63)}},
      {"linux F6", "\x1b[17~", {X(64)}},
      {"linux Shift+F3", "\x1b[25~", {X(86, S)}},
      {"linux Shift+F10", "\x1b[34~", {X(93, S)}},
      // rxvt-unicode
      {"rxvt F1", "\x1b[11~", {X(59)}},
      {"rxvt F4", "\x1b[14~", {X(62)}},
      {"rxvt Home", "\x1b[7~", {X(71)}},
      {"rxvt End", "\x1b[8~", {X(79)}},
      {"rxvt Shift+Home", "\x1b[7$", {X(71, S)}},
      {"rxvt Shift+Ins", "\x1b[2$", {X(82, S)}},
      {"rxvt Ctrl+Home", "\x1b[7^", {X(119, C)}},
      {"rxvt Ctrl+PgUp", "\x1b[5^", {X(132, C)}},
      {"rxvt Ctrl+F1", "\x1b[11^", {X(94, C)}},
      {"rxvt Ctrl+Shift+F2", "\x1b[12@", {X(95, S | C)}},
      {"rxvt Shift+F11", "\x1b[23$", {X(135, S)}},
      {"rxvt Shift+Up", "\x1b[a", {X(72, S)}},
      {"rxvt Shift+Right", "\x1b[c", {X(77, S)}},
      {"rxvt Ctrl+Left", "\x1bOd", {X(115, C)}},
      {"rxvt Alt+PgDn", "\x1b\x1b[6~", {X(161, A)}},
      {"rxvt Alt+F1", "\x1b\x1b[11~", {X(104, A)}},
      // konsole: F1 with Shift in its old SS3 form, Ctrl+Up, Alt+Backspace
      {"konsole Shift+F1", "\x1bO2P", {X(84, S)}},
      {"konsole Ctrl+Up", "\x1b[1;5A", {X(141, C)}},
      {"konsole Alt+Backspace is Ctrl+W", "\x17", {K(23)}},
      // kitty with disambiguation: F1, F2 and F4 without parameters
      {"kitty F1", "\x1b[P", {X(59)}},
      {"kitty F2", "\x1b[Q", {X(60)}},
      {"kitty F4", "\x1b[S", {X(62)}},
      {"kitty Alt+Shift+E", "\x1b[101;4u", {X(18, S | A)}},
      {"kitty Ctrl+Shift+Tab has no key", "\x1b[9;6u", {}},
      // linux console: keypad 5 without Num Lock has no key
      {"linux keypad 5", "\x1b[G" "x", {K('x')}},
      {"linux Del", "\x1b[3~", {X(83)}},
      // rxvt: Ctrl+Del, Alt with a shifted arrow
      {"rxvt Ctrl+Del", "\x1b[3^", {X(147, C)}},
      {"rxvt Shift+Del", "\x1b[3$", {X(83, S)}},
      {"rxvt Alt+Shift+Up", "\x1b\x1b[a", {X(152, S | A)}},
      // konsole's Shift+Enter, also the keypad's Enter in application mode
      // (which the program turns off)
      {"konsole Shift+Enter", "\x1bOM", {K(13, S)}},
      // keypad in application mode
      {"keypad 5", "\x1bOu", {K('5')}},
      {"keypad minus", "\x1bOm", {K('-')}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  // The letter after most sequences shows exactly where the dropping stops: one byte too many
  // would swallow it, one too few would add a key. The cursor report ends in R just as F3 with a
  // modifier does, so its numbers have to tell the two apart. When a control code or a new ESC
  // breaks a sequence, the breaking byte still counts.
  CheckCases({
      {"device attributes reply", "\x1b[?62;22c" "a", {K('a')}},
      {"cursor position report", "\x1b[12;40R" "b", {K('b')}},
      {"unknown tilde number", "\x1b[99~" "c", {K('c')}},
      {"unknown final", "\x1b[5n" "d", {K('d')}},
      {"intermediate byte", "\x1b[1 q" "e", {K('e')}},
      {"mode report with $", "\x1b[?2004;1$y" "f", {K('f')}},
      {"unknown SS3", "\x1bOz", {}},
      {"keypad begin", "\x1b[E", {}},
      {"focus in", "\x1b[I", {}},
      {"sub-parameters", "\x1b[97:65;3u", {X(30, A)}},
      {"cut short at the end", "x\x1b[1;5", {K('x')}},
      {"broken by a control code", "\x1b[1;\x03", {K(3)}},
      {"broken by another sequence", "\x1b[2\x1b[A", {X(72)}},
      {"linux prefix with junk", "\x1b[[Zq", {K('q')}},
  });
}

TEST(KeyDecoder, ControlStringsAreDroppedWhole) {
  CheckCases({
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07" "a", {K('a')}},
      {"OSC ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\" "b", {K('b')}},
      {"OSC 52 clipboard between keys", "x\x1b]52;c;bGUgbG91cA==\x07y", {K('x'), K('y')}},
      {"DCS capability reply", "\x1bP1+r544e=787465726d\x1b\\" "c", {K('c')}},
      {"DCS terminal id (DA3)", "\x1bP!|7E565445\x1b\\" "d", {K('d')}},
      {"APC kitty graphics reply", "\x1b_Gi=31;OK\x1b\\" "e", {K('e')}},
      {"PM", "\x1b^private message\x1b\\" "f", {K('f')}},
      {"SOS", "\x1bXstart of string\x1b\\" "g", {K('g')}},
      {"an ESC inside that is not ST", "\x1b]2;a\x1b[Ab\x1bOP\x1b\x1b\x07" "h", {K('h')}},
      {"tmux passthrough, its ESCs doubled",
       "\x1bPtmux;\x1b\x1b]11;rgb:1/2/3\x1b\x1b\\\x1b\\" "i", {K('i')}},
      {"text, accents and control codes inside", "\x1b]2;caf\xc3\xa9\r\t\x03\x1b\\" "j", {K('j')}},
      {"mouse report and paste start inside", "\x1bP\x1b[<0;1;1M\x1b[200~\x1b\\" "k", {K('k')}},
      {"CAN cancels a DCS", "\x1bPq#0;2;0;0;0\x18" "l", {K('l')}},
      {"SUB cancels an OSC", "\x1b]0;title\x1a" "m", {K('m')}},
      {"8-bit OSC and ST in UTF-8", "\xc2\x9d" "11;rgb:0/0/0" "\xc2\x9c" "n", {K('n')}},
      {"8-bit DCS, APC, PM, SOS in UTF-8",
       "\xc2\x90" "1$r0m" "\xc2\x9c" "\xc2\x9f" "G;OK" "\xc2\x9c" "\xc2\x9e" "pm" "\xc2\x9c"
       "\xc2\x98" "sos" "\xc2\x9c" "o",
       {K('o')}},
      {"8-bit ST ends a 7-bit string", "\x1b]0;t\xc2\x9c" "p", {K('p')}},
      {"unterminated at the end", "q\x1b]11;rgb:00", {K('q')}},
      {"keys before and after", "\x1b[A\x1b]0;\x07\x1b[B", {X(72), X(80)}},
      {"inside a paste it is text", "\x1b[200~\x1b]0;t\x07z\x1b[201~",
       {K(']'), K('0'), K(';'), K('t'), K('z')}},
  });
}

TEST(KeyDecoder, ControlStringAcrossReadsAndTimeouts) {
  // Split across reads, the ST itself included.
  {
    KeyDecoder d;
    Events out;
    d.Feed("\x1b]11;rgb:00", 0, out);
    // This read ends in the middle of the terminator ESC \, so the decoder has to remember the ESC
    // until the next read. If it forgot it, the backslash and the a would both be taken for more
    // of the string.
    d.Feed("00/0000/0000\x1b", 100, out);
    EXPECT_TRUE(d.Pending());
    d.Feed("\\a", 200, out);
    EXPECT_EQ(out, Events{K('a')});
    EXPECT_FALSE(d.Pending());
  }
  // Unterminated: what comes within the time-out is part of it, what comes
  // after it is keys.
  {
    KeyDecoder d;
    Events out;
    d.Feed("\x1b]11;rgb:", 0, out);
    EXPECT_EQ(d.Deadline(), static_cast<uint64_t>(kSequenceTimeoutMs));
    d.Feed("q", 100, out);
    // The wait is counted from the latest byte, not from the start of the string: the q at 100
    // moved the deadline from kSequenceTimeoutMs to 100 more.
    EXPECT_EQ(d.Deadline(), 100u + kSequenceTimeoutMs);
    // A read that comes exactly at the deadline is already too late for the string. Feed drops the
    // unfinished string by itself, without a call of Expire, and then decodes the new bytes from a
    // fresh start.
    d.Feed("\x1b[A", 100 + kSequenceTimeoutMs, out);
    d.Feed("r", 100 + kSequenceTimeoutMs, out);
    EXPECT_EQ(out, (Events{X(72), K('r')}));
    out.clear();
    d.Feed("\x1bPq#0", 1000, out);
    d.Expire(1000 + kSequenceTimeoutMs, out);
    EXPECT_FALSE(d.Pending());
    d.Feed("s", 1000 + kSequenceTimeoutMs, out);
    EXPECT_EQ(out, Events{K('s')});
  }
  // ESC P alone waits as long as a lone ESC, then is Alt+Shift+P; with a
  // byte after it in time it opens a string.
  {
    KeyDecoder d;
    Events out;
    d.Feed("\x1bP", 0, out);
    EXPECT_EQ(d.Deadline(), static_cast<uint64_t>(kEscapeTimeoutMs));
    // Together with the read one millisecond before the limit further down, this pins the
    // boundary: at the limit the wait is over, just below it the bytes still belong together.
    d.Feed("t", kEscapeTimeoutMs, out);
    EXPECT_EQ(out, (Events{X(25, S | A), K('t')}));
    out.clear();
    d.Feed("\x1bP", 1000, out);
    d.Feed("1$r0m\x1b\\u", 1000 + kEscapeTimeoutMs - 1, out);
    EXPECT_EQ(out, Events{K('u')});
  }
}

TEST(KeyDecoder, ControlStringLengthIsBounded) {
  // Past the bound the string is over and what follows is decoded again,
  // however the reads split it; nothing of it is kept meanwhile.
  const std::string bytes = "\x1b]" + std::string(kMaxStringBytes + 3, 'a');
  // The three sizes put the bound at the end of a read, inside a larger read, or inside the single
  // read that holds everything, and the result must not depend on which.
  for (std::size_t piece : {std::size_t{1}, std::size_t{4096}, bytes.size()}) {
    KeyDecoder d;
    Events out;
    for (std::size_t at = 0; at < bytes.size(); at += piece) d.Feed(bytes.substr(at, piece), 0, out);
    // The introducer ESC ] does not count towards the bound: of kMaxStringBytes + 3 letters
    // exactly the last three come out as keys. In the string below, kMaxStringBytes - 1 letters
    // and the BEL just fill it, so the terminator is still seen.
    EXPECT_EQ(out, (Events{K('a'), K('a'), K('a')})) << piece;
    EXPECT_FALSE(d.Pending()) << piece;
  }
  // Just within the bound, the terminator still ends it.
  const std::string within = "\x1b]" + std::string(kMaxStringBytes - 1, 'a') + "\x07" "b";
  EXPECT_EQ(DecodeAll(within), Events{K('b')});
}

TEST(KeyDecoder, SgrMouse) {
  // SGR reports give button, column and row in decimal, with M for press and m for release. The
  // wire numbers 0, 1 and 2 mean left, middle and right, but the events use 0, 2 and 1. Adding 32
  // marks motion, and 20 is 4 + 16, Shift and Ctrl on the left button, which the event leaves out.
  CheckCases({
      {"click", "\x1b[<0;10;5M\x1b[<0;10;5m", {Press(10, 5), Release(10, 5)}},
      {"drag cell by cell",
       "\x1b[<0;3;2M\x1b[<32;4;2M\x1b[<32;5;3M\x1b[<0;5;3m",
       {Press(3, 2), Move(4, 2), Move(5, 3), Release(5, 3)}},
      {"right button", "\x1b[<2;80;25M\x1b[<2;80;25m", {Press(80, 25, 1), Release(80, 25, 1)}},
      {"middle button", "\x1b[<1;7;7M", {Press(7, 7, 2)}},
      {"with Shift and Ctrl held", "\x1b[<20;1;1M", {Press(1, 1)}},
      {"wheel ignored", "\x1b[<64;10;10M\x1b[<65;10;10M", {}},
      {"beyond 223 columns", "\x1b[<0;300;2M", {Press(300, 2)}},
      {"a key between mouse reports", "\x1b[<0;2;2Mz\x1b[<0;2;2m",
       {Press(2, 2), K('z'), Release(2, 2)}},
  });
}

TEST(KeyDecoder, LegacyMouseEncodings) {
  // X10 sends three bytes, each with 32 added: space, ! and & are 32, 33 and 38, so button 0 at
  // column 1, row 6. Its release code 3 (#) does not say which button, so the decoder must
  // remember the press: the drag with button 1 expects a release of button 1. The urxvt form adds
  // 32 to the button alone.
  CheckCases({
      {"X10 press and release", "\x1b[M !&\x1b[M#!&", {Press(1, 6), Release(1, 6)}},
      {"X10 drag", "\x1b[M\"**\x1b[M@++\x1b[M#++",
       {Press(10, 10, 1), Move(11, 11), Release(11, 11, 1)}},
      {"urxvt", "\x1b[32;5;6M\x1b[35;5;6M", {Press(5, 6), Release(5, 6)}},
  });
}

TEST(KeyDecoder, BracketedPasteArrivesAsTypedKeys) {
  // A CR LF pair counts as one Enter, as does a CR or LF alone: the six bytes of the blank-lines
  // case are LF, LF, CR LF, CR, CR and give five. ESC and 03 are dropped inside a paste while the
  // printable rest of the sequence stays, so x ESC [A y becomes x, [, A, y.
  CheckCases({
      {"lines with CR LF, LF and CR",
       "\x1b[200~ab\r\ncd\nef\r\x1b[201~",
       {K('a'), K('b'), K(13), K('c'), K('d'), K(13), K('e'), K('f'), K(13)}},
      {"blank lines", "\x1b[200~\n\n\r\n\r\r\x1b[201~", {K(13), K(13), K(13), K(13), K(13)}},
      {"accents and a tab", "\x1b[200~\xc3\xa9\t\xe2\x82\xac!\x1b[201~",
       {K(0x82), K(9), R, K('!')}},
      {"escapes inside are text, not keys", "\x1b[200~x\x1b[Ay\x03\x1b[201~",
       {K('x'), K('['), K('A'), K('y')}},
      {"keys after the paste", "\x1b[200~q\x1b[201~\x1b[A\r", {K('q'), X(72), K(13)}},
      {"stray paste end", "\x1b[201~w", {K('w')}},
  });
}

TEST(KeyDecoder, LongPasteKeepsEveryCharacter) {
  std::string text;
  for (int k = 0; k < 5000; ++k) text += static_cast<char>('a' + k % 26);
  KeyDecoder d;
  Events out;
  std::string bytes = "\x1b[200~" + text + "\n\x1b[201~";
  // Delivered in the odd-sized pieces a pty gives.
  for (std::size_t at = 0; at < bytes.size(); at += 777) d.Feed(bytes.substr(at, 777), 0, out);
  // The extra event is the Enter from the final line feed. ASSERT ends the test on a wrong count,
  // because the lines below index into the list.
  ASSERT_EQ(out.size(), text.size() + 1);
  // The letters repeat every 26 places, so a character lost or doubled earlier would put a
  // different letter here: 4321 % 26 is 5, an f.
  EXPECT_EQ(out[4321], K(static_cast<uint8_t>(text[4321])));
  EXPECT_EQ(out.back(), K(13));
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, EscTimeout) {
  KeyDecoder d;
  Events out;
  d.Feed("\x1b", 1000, out);
  // A lone ESC may be the Esc key or the start of something longer, so nothing is reported until
  // another byte or the clock decides.
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.Pending());
  EXPECT_EQ(d.Deadline(), 1000u + kEscapeTimeoutMs);

  // A following byte within the timeout makes it Alt.
  d.Feed("x", 1000 + kEscapeTimeoutMs - 1, out);
  EXPECT_EQ(out, Events{X(45, A)});
  EXPECT_FALSE(d.Pending());

  // After the timeout the ESC is settled first: Esc, then the key.
  out.clear();
  d.Feed("\x1b", 2000, out);
  // Feed compares its own time with the deadline before it looks at the new byte, so the order of
  // events is right even if the caller never called Expire.
  d.Feed("x", 2000 + kEscapeTimeoutMs, out);
  EXPECT_EQ(out, (Events{K(27), K('x')}));

  // Expire settles it without a byte.
  out.clear();
  d.Feed("\x1b", 3000, out);
  // Calling Expire before the deadline has no effect, and the ESC keeps waiting.
  d.Expire(3000 + kEscapeTimeoutMs - 1, out);
  EXPECT_TRUE(out.empty());
  d.Expire(3000 + kEscapeTimeoutMs, out);
  EXPECT_EQ(out, Events{K(27)});
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, SequenceCutShortWaitsLongerThenGoes) {
  KeyDecoder d;
  Events out;
  d.Feed("\x1b[1;", 0, out);
  EXPECT_EQ(d.Deadline(), static_cast<uint64_t>(kSequenceTimeoutMs));
  // Its rest, late but within the time, still makes the key.
  d.Feed("5D", kSequenceTimeoutMs - 1, out);
  // The two reads join into ESC [1;5D, Ctrl+Left, because the second one came a millisecond before
  // the limit.
  EXPECT_EQ(out, Events{X(115, C)});

  // Too late: the beginning is dropped, never turned into Esc and letters.
  out.clear();
  d.Feed("\x1b[1;", 1000, out);
  d.Feed("5D", 1000 + kSequenceTimeoutMs, out);
  EXPECT_EQ(out, (Events{K('5'), K('D')}));
}

TEST(KeyDecoder, PasteWithoutItsEndIsClosed) {
  KeyDecoder d;
  Events out;
  d.Feed("\x1b[200~ab", 0, out);
  // An open paste counts as pending even when no sequence is half read. A caller that waits on
  // Pending and Deadline would otherwise never get to close it.
  EXPECT_TRUE(d.Pending());
  d.Expire(kPasteTimeoutMs, out);
  EXPECT_FALSE(d.Pending());
  d.Feed("\x1b[A", kPasteTimeoutMs + 1, out);
  // The last event shows that the paste is really closed: inside it, the same three bytes would
  // have typed [ and A instead of giving the Up key.
  EXPECT_EQ(out, (Events{K('a'), K('b'), X(72)}));
}

TEST(KeyDecoder, LearnedTerminfoStrings) {
  KeyDecoder d;
  // Each entry pairs a byte string with the key it stands for, given as character, scan code and
  // shift bits.
  d.Learn({{"\x1b[224z", {0, 59, 0}},   // a Sun-style F1
           {"\x1b[2z", {0, 82, 0}},     // and its Ins
           {"\x08", {0, 83, 0}}});      // single bytes are never relearned
  // DecodeAll works on a copy that has the learned strings too, so d itself is still at its start
  // for the split reads below. The 08 byte stays Backspace although an entry asks for Del.
  EXPECT_EQ(DecodeAll("\x1b[224z\x1b[2z\x08", d), (Events{X(59), X(82), K(8)}));
  // Unlearned, the same strings are unknown.
  EXPECT_EQ(DecodeAll("\x1b[224z\x1b[2z"), Events{});
  // Split anywhere, a learned string still decodes.
  Events out;
  d.Feed("\x1b[22", 0, out);
  d.Feed("4z", 1, out);
  EXPECT_EQ(out, Events{X(59)});
}

TEST(KeyDecoder, TerminfoNamesCoverTheKeys) {
  const auto& keys = TerminfoKeys();
  auto find = [&](std::string_view name) {
    for (const auto& k : keys) {
      if (name == k.capability) return k.key;
    }
    // No entry has this name. The value cannot be mistaken for a real key in this test, where each
    // expected key has character 0.
    return KeyEvent{0xFF, 0xFF, 0xFF};
  };
  EXPECT_EQ(find("kf1"), (KeyEvent{0, 59, 0}));
  EXPECT_EQ(find("kf10"), (KeyEvent{0, 68, 0}));
  EXPECT_EQ(find("kf12"), (KeyEvent{0, 134, 0}));
  EXPECT_EQ(find("kcub1"), (KeyEvent{0, 75, 0}));
  // The capitals in kDC and kIC are terminfo's names for the shifted keys, so the Shift bit
  // belongs to the expected key, as it does for the back-tab kcbt.
  EXPECT_EQ(find("kDC"), (KeyEvent{0, 83, S}));
  EXPECT_EQ(find("kIC"), (KeyEvent{0, 82, S}));
  EXPECT_EQ(find("kcbt"), (KeyEvent{0, 15, S}));
  // The value for a missing name is what is wanted here: the table is expected to have no entry
  // for kf13.
  EXPECT_EQ(find("kf13"), (KeyEvent{0xFF, 0xFF, 0xFF}));
}

}  // namespace
