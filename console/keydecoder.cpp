#include "console/keydecoder.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"

namespace {

// ---- Keys and modifiers -------------------------------------------------------

struct Mods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  uint8_t Bits() const {
    return static_cast<uint8_t>((shift ? kShiftBit : 0) | (ctrl ? kCtrlBit : 0) |
                                (alt ? kAltBit : 0));
  }
};

// xterm's modifier parameter: 1 + a mask of Shift 1, Alt 2, Ctrl 4, Meta 8;
// kitty adds Hyper 16, Meta 32 and the lock keys 64 and 128, which a BIOS
// keyboard does not report with a key. Meta counts as Alt.
Mods ModsFromParam(int param) {
  int m = param >= 1 ? param - 1 : 0;
  return {(m & 1) != 0, (m & 4) != 0, (m & (2 | 8 | 32)) != 0};
}

InputEvent CharKey(uint8_t ch, uint8_t shift = 0) {
  InputEvent e;
  e.key = {ch, 0, shift};
  return e;
}

InputEvent ExtKey(uint8_t scan, uint8_t shift = 0) {
  InputEvent e;
  e.key = {0, scan, shift};
  return e;
}

enum Nav : uint8_t { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };

// BIOS scan codes of the cursor keys: plain (and shifted), with Ctrl, with Alt.
constexpr uint8_t kNavScan[3][10] = {
    {71, 72, 73, 75, 77, 79, 80, 81, 82, 83},
    {119, 141, 132, 115, 116, 117, 145, 118, 146, 147},
    {151, 152, 153, 155, 157, 159, 160, 161, 162, 163},
};

InputEvent NavKey(Nav n, Mods m) {
  int row = m.alt ? 2 : m.ctrl ? 1 : 0;
  return ExtKey(kNavScan[row][n], m.Bits());
}

// F1-F12; the BIOS lets Alt win over Ctrl, and Ctrl over Shift.
InputEvent FunctionKey(int n, Mods m) {
  int scan;
  if (n <= 10) {
    scan = (m.alt ? 104 : m.ctrl ? 94 : m.shift ? 84 : 59) + n - 1;
  } else {
    scan = (m.alt ? 139 : m.ctrl ? 137 : m.shift ? 135 : 133) + n - 11;
  }
  return ExtKey(static_cast<uint8_t>(scan), m.Bits());
}

// The Alt scan code of a letter, digit, '-' or '='; 0 for any other character.
uint8_t AltScan(char32_t c) {
  static constexpr char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (c >= 'a' && c <= 'z') {
    for (int k = 0; k < static_cast<int>(sizeof kRows); ++k) {
      if (kRows[k] == static_cast<char>(c)) return static_cast<uint8_t>(16 + k);
    }
  }
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// The kitty protocol's code points for the keypad (reported as their own keys
// once disambiguation is on).
constexpr char32_t kKittyKeypadFirst = 57399;  // KP_0
constexpr char32_t kKittyKeypadLast = 57427;   // KP_BEGIN

std::optional<InputEvent> KittyKeypadKey(char32_t cp, Mods m) {
  static constexpr char kChars[] = "0123456789./*-+\r=,";
  static constexpr Nav kNavs[] = {kLeft, kRight, kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kIns, kDel};
  unsigned k = cp - kKittyKeypadFirst;
  if (k < sizeof kChars - 1) {
    if (m.ctrl || m.alt) return std::nullopt;
    return CharKey(static_cast<uint8_t>(kChars[k]), m.Bits());
  }
  k -= sizeof kChars - 1;
  if (k < std::size(kNavs)) return NavKey(kNavs[k], m);
  return std::nullopt;
}

// A key that produces a character (or Enter, Tab, Esc, Backspace), pressed
// with modifiers: the form that CSI u, modifyOtherKeys and the ESC prefix use.
std::optional<InputEvent> TextKey(char32_t cp, Mods m) {
  uint8_t bits = m.Bits();
  switch (cp) {
    case 13:
      if (m.alt) return std::nullopt;
      return CharKey(m.ctrl ? 10 : 13, bits);
    case 9:
      if (m.ctrl || m.alt) return std::nullopt;
      return m.shift ? ExtKey(15, bits) : CharKey(9, bits);
    case 27:
      if (m.alt) return std::nullopt;
      return CharKey(27, bits);
    case 8:
    case 127:
      if (m.alt) return std::nullopt;
      return CharKey(8, bits);
    default:
      break;
  }
  if (cp >= kKittyKeypadFirst && cp <= kKittyKeypadLast) return KittyKeypadKey(cp, m);
  if (m.alt) {
    if (m.ctrl) return std::nullopt;
    uint8_t scan = AltScan(cp);
    if (scan == 0) return std::nullopt;
    return ExtKey(scan, bits);
  }
  if (m.ctrl) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
      return CharKey(static_cast<uint8_t>(cp & 0x1F), bits);
    }
    switch (cp) {
      case '[': return CharKey(27, bits);
      case '\\': return CharKey(28, bits);
      case ']': return CharKey(29, bits);
      case '^': case '6': return CharKey(30, bits);
      case '_': case '-': return CharKey(31, bits);
      default: return std::nullopt;
    }
  }
  // Typed text: only real printable characters; a glyph that code page 437
  // keeps among its control codes (the pilcrow, the smileys) is not typed.
  int b = Cp437FromUnicode(cp);
  if (b < 32 || b == 0x7F) return std::nullopt;
  return CharKey(static_cast<uint8_t>(b), bits);
}

// The characters a terminal may send that code page 437 has no byte for
// but whose obvious stand-in it has, every one a character a text file
// keeps: the French capitals with accents, the ligatures, typographic
// quotes, dashes, the ellipsis and the narrow blanks of French typography.
struct StandIn {
  char32_t typed;
  std::string_view kept;
};
constexpr StandIn kStandIns[] = {
    {0xC0, "A"},  {0xC1, "A"},  {0xC2, "A"},  {0xC3, "A"},  {0xC8, "E"},  {0xCA, "E"},
    {0xCB, "E"},  {0xCC, "I"},  {0xCD, "I"},  {0xCE, "I"},  {0xCF, "I"},  {0xD2, "O"},
    {0xD3, "O"},  {0xD4, "O"},  {0xD5, "O"},  {0xD9, "U"},  {0xDA, "U"},  {0xDB, "U"},
    {0xDD, "Y"},  {0xE3, "a"},  {0xF5, "o"},  {0xFD, "y"},  {0x178, "Y"}, {0x152, "OE"},
    {0x153, "oe"}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, "'"}, {0x201C, "\""}, {0x201D, "\""},
    {0x201E, "\""}, {0x2026, "..."}, {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"},
    {0x2014, "-"}, {0x2212, "-"}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "},
    {0x2006, " "}, {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "}, {0x202F, " "},
};

std::string_view StandInFor(char32_t cp) {
  for (const StandIn& s : kStandIns)
    if (s.typed == cp) return s.kept;
  return {};
}

// Characters that show nothing (zero-width blanks and joiners, the byte
// order mark, variation selectors, C1 controls) and the private-use codes
// that the kitty protocol gives keys such as Caps Lock: dropped without a
// bell, as nothing the teacher sees is lost.
bool Invisible(char32_t cp) {
  return cp < 0xA0 || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF ||
         (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE000 && cp <= 0xF8FF) || cp > 0x10FFFF;
}

// ---- Byte-level pieces -----------------------------------------------------------

enum class Utf8 : uint8_t { Ok, Incomplete, Invalid };

// One UTF-8 character at s[i]: its code point and length, or how many bytes
// form the ill-formed part to drop (the lead and the continuations that fit).
Utf8 DecodeUtf8(std::string_view s, std::size_t i, std::size_t& len, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  int n;
  unsigned lo = 0x80, hi = 0xBF;
  if (b < 0x80) {
    len = 1;
    cp = b;
    return Utf8::Ok;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    len = 1;
    return Utf8::Invalid;
  }
  for (int k = 1; k < n; ++k) {
    if (i + k >= s.size()) {
      len = s.size() - i;
      return Utf8::Incomplete;
    }
    auto c = static_cast<unsigned char>(s[i + k]);
    if (c < lo || c > hi) {
      len = k;
      return Utf8::Invalid;
    }
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (c & 0x3F);
  }
  len = n;
  return Utf8::Ok;
}

constexpr std::size_t kMaxSequence = 64;  // longer "sequences" are noise

// A control sequence's parts: ESC [ (private marker) parameters
// (intermediates) final.
struct Sequence {
  char marker = 0;
  char final = 0;
  bool hasIntermediate = false;
  bool malformed = false;
  int count = 0;           // parameters present (an empty one counts)
  int params[8] = {};      // the first sub-parameter of each
  int Param(int k, int absent) const { return k < count && params[k] > 0 ? params[k] : absent; }
};

enum class Parse : uint8_t { Complete, Incomplete, Broken };

// Parses the parameters, intermediates and final byte starting at s[j];
// end is set past the final byte (Complete) or at the byte that broke the
// sequence (Broken).
Parse ParseSequence(std::string_view s, std::size_t j, bool csi, Sequence& q, std::size_t& end) {
  std::size_t start = j;
  if (csi && j < s.size() && s[j] >= '<' && s[j] <= '?') q.marker = s[j++];
  bool inSub = false;
  bool any = false;
  for (; j < s.size(); ++j) {
    if (j - start > kMaxSequence) {
      end = j;
      return Parse::Broken;
    }
    char c = s[j];
    if (c >= '0' && c <= '9') {
      if (!any) {
        any = true;
        if (q.count < 8) ++q.count;
      }
      if (!inSub && q.count <= 8) {
        int& p = q.params[q.count - 1];
        p = std::min(p * 10 + (c - '0'), 1000000);
      }
    } else if (c == ';') {
      if (!any && q.count < 8) ++q.count;
      any = false;
      inSub = false;
    } else if (c == ':') {
      if (!any && q.count < 8) ++q.count;
      any = true;
      inSub = true;
    } else if (c >= '<' && c <= '?') {
      q.malformed = true;
    } else if (c == '$' && csi && q.marker == 0 && !q.hasIntermediate) {
      // rxvt's Shift suffix (ESC [ 2 $) ends the sequence.
      q.final = c;
      end = j + 1;
      return Parse::Complete;
    } else if (c >= 0x20 && c <= 0x2F) {
      q.hasIntermediate = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      q.final = c;
      end = j + 1;
      return Parse::Complete;
    } else {
      end = j;
      return Parse::Broken;
    }
  }
  return Parse::Incomplete;
}

// The key of a letter-final sequence (CSI or SS3): arrows, Home, End, F1-F4.
std::optional<InputEvent> LetterKey(char final, Mods m) {
  switch (final) {
    case 'A': return NavKey(kUp, m);
    case 'B': return NavKey(kDown, m);
    case 'C': return NavKey(kRight, m);
    case 'D': return NavKey(kLeft, m);
    case 'H': return NavKey(kHome, m);
    case 'F': return NavKey(kEnd, m);
    case 'P': return FunctionKey(1, m);
    case 'Q': return FunctionKey(2, m);
    case 'R': return FunctionKey(3, m);
    case 'S': return FunctionKey(4, m);
    default: return std::nullopt;
  }
}

// The key of ESC [ n ~ (vt220, xterm, rxvt, Linux console, screen, tmux).
std::optional<InputEvent> TildeKey(int n, Mods m) {
  switch (n) {
    case 1: case 7: return NavKey(kHome, m);
    case 2: return NavKey(kIns, m);
    case 3: return NavKey(kDel, m);
    case 4: case 8: return NavKey(kEnd, m);
    case 5: return NavKey(kPgUp, m);
    case 6: return NavKey(kPgDn, m);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10, m);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11, m);
    case 23: case 24: return FunctionKey(n - 12, m);
    default: break;
  }
  // rxvt and the Linux console send Shift-F3..F10 as the vt220's F13..F20.
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int k = 0; k < 8; ++k) {
    if (kShifted[k] == n) {
      m.shift = true;
      return FunctionKey(k + 3, m);
    }
  }
  return std::nullopt;
}

// ESC O x: the application-mode cursor and keypad keys, F1-F4, and rxvt's
// Ctrl+arrows. ESC O M is Konsole's Shift+Enter (its default key table);
// the keypad's Enter only sends it in application keypad mode, which the
// terminal back end switches off.
std::optional<InputEvent> Ss3Key(char final, Mods m) {
  if (auto k = LetterKey(final, m)) return k;
  switch (final) {
    case 'a': m.ctrl = true; return NavKey(kUp, m);
    case 'b': m.ctrl = true; return NavKey(kDown, m);
    case 'c': m.ctrl = true; return NavKey(kRight, m);
    case 'd': m.ctrl = true; return NavKey(kLeft, m);
    case 'M': m.shift = true; return TextKey(13, m);
    case 'X': return CharKey('=', m.Bits());
    default: break;
  }
  if (final >= 'j' && final <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return CharKey(static_cast<uint8_t>(kKeypad[final - 'j']), m.Bits());
  }
  return std::nullopt;
}

InputEvent MouseAt(MouseAction action, uint8_t button, int column, int row) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.mouse.action = action;
  e.mouse.button = button;
  e.mouse.column = static_cast<int16_t>(std::clamp(column, 1, 9999));
  e.mouse.row = static_cast<int16_t>(std::clamp(row, 1, 9999));
  return e;
}

// The driver's button number (0 left, 1 right, 2 middle) of a terminal
// button code (0 left, 1 middle, 2 right).
constexpr uint8_t kDriverButton[3] = {0, 2, 1};

constexpr std::string_view kPasteEnd = "\x1b[201~";

// The final bytes after ESC that open a control string: DCS, SOS, OSC, PM,
// APC. Terminals send them as replies (colours, capabilities, the clipboard)
// and in passthrough; none is a key.
bool OpensString(char c) { return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_'; }

// The same strings' 8-bit introducers, as UTF-8 (C2 90, C2 98, C2 9D-9F),
// and their end (C2 9C).
bool OpensString(char32_t cp) { return cp == 0x90 || cp == 0x98 || (cp >= 0x9D && cp <= 0x9F); }
constexpr char32_t kStringTerminator = 0x9C;

}  // namespace

// ---- Terminfo names -------------------------------------------------------------

const std::vector<TerminfoKey>& TerminfoKeys() {
  static const std::vector<TerminfoKey> keys = [] {
    std::vector<TerminfoKey> v;
    static const char* const kFunction[] = {"kf1", "kf2", "kf3", "kf4",  "kf5",
                                            "kf6", "kf7", "kf8", "kf9", "kf10",
                                            "kf11", "kf12"};
    for (int n = 1; n <= 12; ++n) v.push_back({kFunction[n - 1], FunctionKey(n, {}).key});
    // Only the first twelve function keys: kf13 and beyond mean Shift-F1 on
    // xterm but Shift-F3 on rxvt, so they are left to the built-in tables.
    struct Nav2 {
      const char* plain;
      const char* shifted;
      Nav nav;
    };
    static const Nav2 kNav[] = {
        {"khome", "kHOM", kHome}, {"kcuu1", nullptr, kUp}, {"kpp", "kPRV", kPgUp},
        {"kcub1", "kLFT", kLeft}, {"kcuf1", "kRIT", kRight}, {"kend", "kEND", kEnd},
        {"kcud1", nullptr, kDown}, {"knp", "kNXT", kPgDn}, {"kich1", "kIC", kIns},
        {"kdch1", "kDC", kDel},
    };
    for (const auto& n : kNav) {
      v.push_back({n.plain, NavKey(n.nav, {}).key});
      if (n.shifted) v.push_back({n.shifted, NavKey(n.nav, {true, false, false}).key});
    }
    v.push_back({"kcbt", ExtKey(15, kShiftBit).key});
    return v;
  }();
  return keys;
}

// ---- The decoder ------------------------------------------------------------------

KeyDecoder::KeyDecoder(DecoderOptions options) : options_(options) {}

void KeyDecoder::Learn(const std::vector<KeyString>& strings) {
  for (const auto& s : strings) {
    if (s.bytes.size() >= 2 && s.bytes[0] == '\x1b') learned_.push_back(s);
  }
}

bool KeyDecoder::Pending() const { return !pending_.empty() || inPaste_ || inString_; }

uint64_t KeyDecoder::Deadline() const {
  if (inString_) return lastByteMs_ + kSequenceTimeoutMs;
  if (pending_.empty()) return lastByteMs_ + kPasteTimeoutMs;
  // Only ESCs, perhaps with the O of SS3 or a string's introducer: the Esc
  // key, Alt+O or Alt+P, soon.
  std::size_t k = pending_.find_first_not_of('\x1b');
  bool escapes = k == std::string::npos ||
                 (k == pending_.size() - 1 && (pending_[k] == 'O' || OpensString(pending_[k])));
  return lastByteMs_ + (escapes && !inPaste_ ? kEscapeTimeoutMs : kSequenceTimeoutMs);
}

void KeyDecoder::Feed(std::string_view bytes, uint64_t nowMs, std::vector<InputEvent>& out) {
  Expire(nowMs, out);
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMs_ = nowMs;
  Decode(false, out);
}

void KeyDecoder::Expire(uint64_t nowMs, std::vector<InputEvent>& out) {
  if (Pending() && nowMs >= Deadline()) Flush(out);
}

void KeyDecoder::Flush(std::vector<InputEvent>& out) {
  Decode(true, out);
  pending_.clear();
  inPaste_ = false;
  pasteAfterCr_ = false;
  inString_ = false;
}

void KeyDecoder::Decode(bool final, std::vector<InputEvent>& out) {
  std::size_t i = 0;
  while (i < pending_.size()) {
    Step s = inString_ ? DecodeStringBytes(i, final)
             : inPaste_ ? DecodePasteByte(i, final, out)
                        : DecodeOne(i, final, out);
    if (s == Step::NeedMore) break;
  }
  pending_.erase(0, i);
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::size_t& i, bool final, std::vector<InputEvent>& out) {
  auto b = static_cast<unsigned char>(pending_[i]);
  if (b == 0x1B) return DecodeEscape(i, final, out);
  if (b == 0x7F || b == 0x08) {
    out.push_back(CharKey(8));
  } else if (b >= 1 && b < 0x20) {
    out.push_back(CharKey(b));
  } else if (b >= 0x20 && b < 0x7F) {
    out.push_back(CharKey(b));
  } else if (b >= 0x80 && options_.eightBitMeta) {
    Mods alt;
    alt.alt = true;
    if (auto k = TextKey(b & 0x7F, alt)) out.push_back(*k);
  } else if (b >= 0x80) {
    return DecodeCharacter(i, final, out);
  }
  // NUL (Ctrl+Space, Ctrl+@) has no character of its own: dropped.
  ++i;
  return Step::Done;
}

// The X10 and urxvt mouse reports: button code b (offset removed), no
// button named in a release.
void KeyDecoder::LegacyMouse(int b, int x, int y, std::vector<InputEvent>& out) {
  if (b < 0 || (b & (64 | 128)) || x < 1 || y < 1) return;
  int code = b & 3;
  uint8_t button = code < 3 ? kDriverButton[code] : lastButton_;
  MouseAction a = (b & 32) ? MouseAction::Move
                  : code == 3 ? MouseAction::Release
                              : MouseAction::Press;
  if (a == MouseAction::Press) lastButton_ = button;
  out.push_back(MouseAt(a, button, x, y));
}

KeyDecoder::Step KeyDecoder::DecodeCharacter(std::size_t& i, bool final,
                                             std::vector<InputEvent>& out) {
  std::size_t len;
  char32_t cp;
  Utf8 u = DecodeUtf8(pending_, i, len, cp);
  if (u == Utf8::Incomplete && !final) return Step::NeedMore;
  i += len;
  if (u == Utf8::Ok) {
    if (!inPaste_ && OpensString(cp)) {
      OpenString();
    } else {
      PushText(cp, 0, out);
    }
  }
  return Step::Done;
}

// A character key typed (or pasted) with the given modifier bits: its key,
// else its stand-in's characters, else the refusal, once in a paste.
void KeyDecoder::PushText(char32_t cp, uint8_t modifiers, std::vector<InputEvent>& out) {
  Mods m{(modifiers & kShiftBit) != 0, (modifiers & kCtrlBit) != 0, (modifiers & kAltBit) != 0};
  if (auto k = TextKey(cp, m)) {
    out.push_back(*k);
    return;
  }
  if (m.ctrl || m.alt || Invisible(cp)) return;
  if (std::string_view kept = StandInFor(cp); !kept.empty()) {
    for (char c : kept) out.push_back(CharKey(static_cast<uint8_t>(c), modifiers));
    return;
  }
  if (inPaste_ && pasteRefused_) return;
  pasteRefused_ = inPaste_;
  InputEvent e;
  e.kind = InputEvent::Kind::Refused;
  out.push_back(e);
}

void KeyDecoder::OpenString() {
  inString_ = true;
  stringBytes_ = 0;
}

// The bytes of a control string, dropped up to its end: BEL (xterm's end of
// OSC, taken for every kind), ST (ESC \ or its 8-bit form), or CAN or SUB,
// which cancel it. An ESC with anything else is dropped with that byte, so
// that a string in tmux's passthrough (its ESCs doubled) goes whole too.
KeyDecoder::Step KeyDecoder::DecodeStringBytes(std::size_t& i, bool final) {
  const std::string_view s = pending_;
  const std::size_t n = s.size();
  while (i < n) {
    if (stringBytes_ >= kMaxStringBytes) {
      inString_ = false;
      return Step::Done;
    }
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t used = 1;
    bool over = b == 0x07 || b == 0x18 || b == 0x1A;
    if (b == 0x1B || (b == 0xC2 && !options_.eightBitMeta)) {
      if (i + 1 >= n) {
        if (!final) return Step::NeedMore;
      } else {
        used = 2;
        auto next = static_cast<unsigned char>(s[i + 1]);
        over = b == 0x1B ? next == '\\' : next == kStringTerminator;
        if (b == 0xC2 && !over) used = 1;  // a character of the string's text
      }
    }
    i += used;
    stringBytes_ += static_cast<int>(used);
    if (over) {
      inString_ = false;
      return Step::Done;
    }
  }
  return Step::Done;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::size_t& i, bool final,
                                          std::vector<InputEvent>& out) {
  const std::string_view s = pending_;
  const std::size_t n = s.size();
  const std::size_t start = i;

  // The terminal's own strings first; the longest that matches wins, and a
  // longer one that may still come is waited for.
  std::size_t best = 0;
  const KeyString* match = nullptr;
  bool longer = false;
  for (const auto& l : learned_) {
    std::string_view rest = s.substr(i);
    if (rest.size() >= l.bytes.size()) {
      if (rest.substr(0, l.bytes.size()) == l.bytes && l.bytes.size() > best) {
        best = l.bytes.size();
        match = &l;
      }
    } else if (std::string_view(l.bytes).substr(0, rest.size()) == rest) {
      longer = true;
    }
  }
  if (longer && !final) return Step::NeedMore;
  if (match) {
    InputEvent e;
    e.key = match->key;
    out.push_back(e);
    i += best;
    return Step::Done;
  }

  // Alt (ESC ESC [ ...): rxvt's way of sending Alt with a cursor or function key.
  bool alt = false;
  std::size_t at = i + 1;  // the byte after ESC
  if (at < n && s[at] == '\x1b') {
    if (at + 1 >= n) {
      if (!final) return Step::NeedMore;
      out.push_back(CharKey(27));
      ++i;
      return Step::Done;
    }
    if (s[at + 1] != '[' && s[at + 1] != 'O') {
      out.push_back(CharKey(27));
      ++i;
      return Step::Done;
    }
    alt = true;
    ++at;
  }

  if (at >= n) {
    if (!final) return Step::NeedMore;
    out.push_back(CharKey(27));
    i = at;
    return Step::Done;
  }

  char intro = s[at];
  if (OpensString(intro)) {
    // A control string; alone after the Esc time-out, Alt with the character.
    if (at + 1 < n) {
      i = at + 1;
      OpenString();
      return Step::Done;
    }
    if (!final) return Step::NeedMore;
  }
  if (intro == '[' || intro == 'O') {
    bool csi = intro == '[';
    // A bare ESC O (nothing after it yet) may still be Alt+Shift+O.
    if (!csi && at + 1 >= n) {
      if (!final) return Step::NeedMore;
      if (!alt) out.push_back(ExtKey(AltScan('o'), kAltBit | kShiftBit));
      i = at + 1;
      return Step::Done;
    }
    if (!csi) {
      char c = s[at + 1];
      bool ss3 = (c >= '0' && c <= '9') || c == ';' || (c >= 0x40 && c <= 0x7E);
      if (!ss3) {
        if (!alt) out.push_back(ExtKey(AltScan('o'), kAltBit | kShiftBit));
        i = at + 1;
        return Step::Done;
      }
    }
    Sequence q;
    std::size_t end = n;
    Parse p = ParseSequence(s, at + 1, csi, q, end);
    if (p == Parse::Incomplete) {
      if (!final) return Step::NeedMore;
      i = n;  // cut short: dropped whole
      return Step::Done;
    }
    i = end;
    if (p == Parse::Broken || q.malformed || q.hasIntermediate) return Step::Done;

    Mods extra;
    extra.alt = alt;
    auto with = [&](Mods m) {
      m.alt = m.alt || extra.alt;
      return m;
    };

    if (!csi) {
      Mods m = with(ModsFromParam(q.count > 0 ? q.params[q.count - 1] : 1));
      if (auto k = Ss3Key(q.final, m)) out.push_back(*k);
      return Step::Done;
    }

    if (q.marker == '<' && (q.final == 'M' || q.final == 'm') && q.count >= 3) {
      int b = q.params[0];
      if (b & (64 | 128)) return Step::Done;  // wheel and extra buttons
      bool motion = (b & 32) != 0;
      int code = b & 3;
      uint8_t button = code < 3 ? kDriverButton[code] : lastButton_;
      if (motion) {
        out.push_back(MouseAt(MouseAction::Move, button, q.params[1], q.params[2]));
      } else if (q.final == 'M') {
        if (code == 3) return Step::Done;
        lastButton_ = button;
        out.push_back(MouseAt(MouseAction::Press, button, q.params[1], q.params[2]));
      } else {
        out.push_back(MouseAt(MouseAction::Release, button, q.params[1], q.params[2]));
      }
      return Step::Done;
    }
    if (q.marker != 0) return Step::Done;

    switch (q.final) {
      case '~':
      case '$':
      case '^':
      case '@': {
        int num = q.Param(0, 0);
        if (q.final == '~' && num == 200) {
          inPaste_ = true;
          pasteAfterCr_ = false;
          pasteRefused_ = false;
          return Step::Done;
        }
        if (q.final == '~' && num == 201) return Step::Done;
        Mods m = with(ModsFromParam(q.Param(1, 1)));
        if (q.final == '~' && num == 27 && q.count >= 3) {
          // xterm's modifyOtherKeys: ESC [ 27 ; modifiers ; code ~
          PushText(static_cast<char32_t>(q.params[2]), m.Bits(), out);
          return Step::Done;
        }
        if (q.final == '$' || q.final == '@') m.shift = true;
        if (q.final == '^' || q.final == '@') m.ctrl = true;
        if (auto k = TildeKey(num, m)) out.push_back(*k);
        return Step::Done;
      }
      case 'u': {
        Mods m = with(ModsFromParam(q.Param(1, 1)));
        PushText(static_cast<char32_t>(q.params[0]), m.Bits(), out);
        return Step::Done;
      }
      case 'Z': {
        Mods m = with(ModsFromParam(q.Param(1, 1)));
        if (!m.ctrl && !m.alt) {
          m.shift = true;
          out.push_back(ExtKey(15, m.Bits()));
        }
        return Step::Done;
      }
      case 'a': case 'b': case 'c': case 'd': {
        // rxvt's Shift+arrows.
        Mods m = with({});
        m.shift = true;
        if (auto k = LetterKey(static_cast<char>(q.final - 'a' + 'A'), m)) out.push_back(*k);
        return Step::Done;
      }
      case '[': {
        // The Linux console's F1-F5: ESC [ [ A .. E.
        if (q.count != 0) return Step::Done;
        if (i >= n) {
          if (!final) {
            i = start;
            return Step::NeedMore;
          }
          return Step::Done;
        }
        char c = s[i];
        if (c >= 'A' && c <= 'E') {
          out.push_back(FunctionKey(c - 'A' + 1, with({})));
          ++i;
        } else if (c > 0x20 && c < 0x7F) {
          ++i;
        }
        return Step::Done;
      }
      case 'M': {
        if (q.count == 3) {
          // urxvt's mouse encoding: ESC [ b ; x ; y M with b offset by 32.
          LegacyMouse(q.params[0] - 32, q.params[1], q.params[2], out);
          return Step::Done;
        }
        if (q.count != 0) return Step::Done;
        // The X10 encoding: ESC [ M and three bytes, each offset by 32.
        if (i + 3 > n) {
          if (!final) {
            i = start;
            return Step::NeedMore;
          }
          i = n;
          return Step::Done;
        }
        int b = static_cast<unsigned char>(s[i]) - 32;
        int x = static_cast<unsigned char>(s[i + 1]) - 32;
        int y = static_cast<unsigned char>(s[i + 2]) - 32;
        i += 3;
        LegacyMouse(b, x, y, out);
        return Step::Done;
      }
      default: {
        // ESC [ 1 ; m X; a first parameter other than 1 is a report (the
        // cursor position's ESC [ row ; col R), not a key.
        if (q.count >= 2 && q.Param(0, 1) != 1) return Step::Done;
        Mods m = with(ModsFromParam(q.count >= 2 ? q.Param(1, 1) : 1));
        if (auto k = LetterKey(q.final, m)) out.push_back(*k);
        return Step::Done;
      }
    }
  }

  // Alt+key by the ESC prefix.
  auto c = static_cast<unsigned char>(intro);
  if (c >= 0x20 && c < 0x7F) {
    Mods m;
    m.alt = true;
    m.shift = c >= 'A' && c <= 'Z';
    if (auto k = TextKey(c, m)) out.push_back(*k);
    i = at + 1;
    return Step::Done;
  }
  if (c >= 0x80) {
    // Alt with a non-ASCII character: no BIOS code; the character goes too.
    std::size_t len;
    char32_t cp;
    Utf8 u = DecodeUtf8(s, at, len, cp);
    if (u == Utf8::Incomplete && !final) return Step::NeedMore;
    i = at + len;
    return Step::Done;
  }
  // ESC and a control code (Alt+Enter, Alt+Backspace, ...): no BIOS key.
  i = at + 1;
  return Step::Done;
}

KeyDecoder::Step KeyDecoder::DecodePasteByte(std::size_t& i, bool final,
                                             std::vector<InputEvent>& out) {
  const std::string_view s = pending_;
  auto b = static_cast<unsigned char>(s[i]);
  bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = false;
  if (b == 0x1B) {
    std::string_view rest = s.substr(i, kPasteEnd.size());
    if (rest == kPasteEnd) {
      inPaste_ = false;
      i += kPasteEnd.size();
      return Step::Done;
    }
    if (kPasteEnd.substr(0, rest.size()) == rest && !final) {
      pasteAfterCr_ = afterCr;
      return Step::NeedMore;
    }
    ++i;  // an escape inside pasted text is not a key
    return Step::Done;
  }
  if (b == '\r') {
    out.push_back(CharKey(13));
    pasteAfterCr_ = true;
  } else if (b == '\n') {
    if (!afterCr) out.push_back(CharKey(13));
  } else if (b == '\t' || (b >= 0x20 && b < 0x7F)) {
    out.push_back(CharKey(b));
  } else if (b >= 0x80) {
    return DecodeCharacter(i, final, out);
  }
  ++i;  // other control codes in a paste are dropped
  return Step::Done;
}
