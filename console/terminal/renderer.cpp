// The renderer keeps a model of the terminal (every cell's look, the pen,
// the cursor) and for each frame sends only what turns the model into the
// screen memory: shifted rows by a scroll region, shifted cells by deleting
// and inserting characters, runs of blanks by erasing, the rest cell by
// cell with the cheapest cursor moves and colour changes.
#include "console/terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/cp437.h"

namespace {

constexpr int kColumns = kScreenColumns;
constexpr int kRows = kScreenRows;

// Pen attributes.
constexpr uint8_t kBold = 1, kBlink = 2, kUnderline = 4, kReverse = 8;
// Monochrome looks carry this bit, so that they never equal a colour look.
constexpr uint32_t kMonoLook = 0x10000;

// The colour text mode's 16 colours.
constexpr uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The nearest of them in the 256-colour palette's cube and grey ramp (the
// first 16 entries are the user's theme, not fixed colours).
constexpr int kPalette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// The text mode counts blue, green, red; ANSI red, green, blue.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// "ESC [ parameters m" and nothing else: such strings may be joined.
bool PlainSgr(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (char c : s.substr(2, s.size() - 3))
    if (!(c >= '0' && c <= '9') && c != ';' && c != ':') return false;
  return true;
}

// Appends an attribute string, joined with the one just before it (from
// `from` on) when both are plain SGR: "ESC[m ESC[1m" becomes "ESC[0;1m".
void AppendSgr(std::string& out, std::string_view s, std::size_t from) {
  if (PlainSgr(s) && out.size() > from && out.back() == 'm') {
    std::size_t at = out.rfind("\x1b[");
    if (at != std::string::npos && at >= from && PlainSgr(std::string_view(out).substr(at))) {
      std::string first = out.substr(at + 2, out.size() - at - 3);
      std::string second(s.substr(2, s.size() - 3));
      out.resize(at + 2);
      out += first.empty() ? "0" : first;
      out += ';';
      out += second.empty() ? "0" : second;
      out += 'm';
      return;
    }
  }
  out += s;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// n times a one-step string or once its counted form, whichever is shorter.
std::string Steps(const std::string& one, const std::string& counted, int n) {
  std::string a = counted.empty() ? std::string() : Expand(counted, n);
  if (!one.empty() && n <= 8) {
    std::string b = Repeat(one, n);
    if (a.empty() || b.size() < a.size()) return b;
  }
  if (a.empty() && !one.empty()) return Repeat(one, n);
  return a;
}

// What a line-drawing character is replaced with where the terminal has no
// line drawing.
char AcsFallback(char letter) {
  switch (letter) {
    case '`': return '+';
    case '+': return '>';
    case ',': return '<';
    case '-': return '^';
    case '.': return 'v';
    case 'g': return '#';
    case 'z': return '>';
    case 'y': return '<';
    case 'f': return '\'';
    case '~': return 'o';
    case '0': return '#';
    case 'a': return ':';
    case 'x': return '|';
    case 'q': return '-';
    default: return '+';
  }
}

}  // namespace

int AsciiGlyph(uint8_t b) {
  // The paragraph mark (14h) is "$", as a text editor shows a line's end:
  // a "P" would read as a letter of the word before it.
  static const char kLow[] = " @@vd+^.oOoMFdd*><|!$g-|^v><L-^v";
  static const char kHigh[] =
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--42!<>";  // 80h-AFh
  static const char kGreek[] = "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // E0h-FFh
  static_assert(sizeof kLow == 33 && sizeof kHigh == 49 && sizeof kGreek == 33);
  constexpr int L = 0x100;  // a VT100 line-drawing letter follows
  if (b >= 0x20 && b < 0x7F) return b;
  if (b == 0x7F) return '^';
  if (b < 0x20) {
    switch (b) {
      case 0x04: return L + '`';
      case 0x10: case 0x1A: return L + '+';
      case 0x11: case 0x1B: return L + ',';
      case 0x18: case 0x1E: return L + '-';
      case 0x19: case 0x1F: return L + '.';
      default: return static_cast<unsigned char>(kLow[b]);
    }
  }
  if (b < 0xB0) return static_cast<unsigned char>(kHigh[b - 0x80]);
  if (b >= 0xE0) {
    switch (b) {
      case 0xF1: return L + 'g';
      case 0xF2: return L + 'z';
      case 0xF3: return L + 'y';
      case 0xF8: return L + 'f';
      case 0xF9: case 0xFA: return L + '~';
      case 0xFE: return L + '0';
      default: return static_cast<unsigned char>(kGreek[b - 0xE0]);
    }
  }
  // Shades, blocks and the box-drawing characters, double lines as single.
  switch (b) {
    case 0xB0: case 0xB1: case 0xB2: return L + 'a';
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return L + '0';
    case 0xB3: case 0xBA: return L + 'x';
    case 0xC4: case 0xCD: return L + 'q';
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return L + 'u';
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return L + 't';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return L + 'v';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return L + 'w';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return L + 'n';
    case 0xB7: case 0xB8: case 0xBB: case 0xBF: return L + 'k';
    case 0xBC: case 0xBD: case 0xBE: case 0xD9: return L + 'j';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return L + 'm';
    case 0xC9: case 0xD5: case 0xD6: case 0xDA: return L + 'l';
    default: return '#';
  }
}

ColourMode ColourModeOf(const TerminalCaps& caps) {
  if (caps.colours <= 0) return ColourMode::None;
  if (caps.direct) return ColourMode::Direct;
  if (caps.colours >= 256) return ColourMode::Palette;
  if (caps.colours >= 16) return ColourMode::Sixteen;
  if (caps.colours >= 8) return ColourMode::Eight;
  return ColourMode::None;
}

void Renderer::Setup(const TerminalCaps& caps, bool utf8) {
  caps_ = caps;
  mode_ = ColourModeOf(caps);
  utf8_ = utf8;
  acsMap_.fill(0);
  if (!caps_.smacs.empty() && !caps_.rmacs.empty()) {
    for (std::size_t k = 0; k + 1 < caps_.acsc.size(); k += 2) {
      auto letter = static_cast<unsigned char>(caps_.acsc[k]);
      if (letter < acsMap_.size()) acsMap_[letter] = caps_.acsc[k + 1];
    }
  }
  keepRegion_ = !caps_.csr.empty() && Expand(caps_.csr, 0, 1) == "\x1b[1;2r" &&
                (!caps_.am || caps_.xenl);
  // Only ECMA-48's own form: the character written as it is, then CSI b.
  repeat_ = !caps_.rep.empty() && Expand(caps_.rep, 'x', 5) == "x\x1b[4b";
  valid_ = false;
  m_ = Model{};
  cursorVisibility_ = -1;
  cursorShape_ = -1;
  x_ = Expansions{};
}

void Renderer::Resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  valid_ = false;
}

// ---- Looks and pens -------------------------------------------------------------

Renderer::Look Renderer::LookOf(uint8_t ch, uint8_t attr) const {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  if (ch == 0) ch = ' ';
  if (mono_) {
    // As a monochrome adapter shows it: black on black hidden, black on
    // grey reversed, blue underlined, the intensity bit bold.
    if ((fg & 7) == 0 && bg == 0) return ' ' | kMonoLook;
    uint32_t flags = 0;
    if (fg & 8) flags |= kBold;
    if (attr & 0x80) flags |= kBlink;
    if ((fg & 7) == 1) flags |= kUnderline;
    if ((fg & 7) == 0 && bg == 7) flags |= kReverse;
    if (ch == ' ') flags &= kUnderline | kReverse;
    return ch | flags << 8 | kMonoLook;
  }
  // Black on black shows nothing but its background; a blank's text
  // colour and blinking are not seen.
  if ((fg == 0 && bg == 0) || ch == ' ') return ' ' | static_cast<uint32_t>(bg << 4) << 8;
  return ch | static_cast<uint32_t>(attr) << 8;
}

Renderer::Pen Renderer::PenOf(Look l) const {
  Pen p;
  if (l & kMonoLook) {
    p.attrs = static_cast<uint8_t>(l >> 8);
    return p;
  }
  int attr = (l >> 8) & 0xFF;
  p.fg = static_cast<int16_t>(attr & 0x0F);
  p.bg = static_cast<int16_t>((attr >> 4) & 7);
  if (attr & 0x80) p.attrs |= kBlink;
  if (mode_ == ColourMode::Eight) {
    if (p.fg & 8) p.attrs |= kBold;
    p.fg &= 7;
  }
  return p;
}

bool Renderer::CanErase(Look l) const {
  if (!Blank(l)) return false;
  // Erasing paints the current background where the terminal says so (bce),
  // else the default one, which only the monochrome display uses.
  if (l & kMonoLook) return ((l >> 8) & (kUnderline | kReverse)) == 0;
  return caps_.bce;
}

void Renderer::AppendColour(bool fg, int colour, std::string& out) const {
  std::string s;
  switch (mode_) {
    case ColourMode::Direct: {
      uint32_t rgb = kRgb[colour & 15];
      s = std::string(fg ? "\x1b[38;2;" : "\x1b[48;2;") + std::to_string(rgb >> 16) + ';' +
          std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF) + 'm';
      break;
    }
    case ColourMode::Palette: s = Expand(fg ? caps_.setaf : caps_.setab, kPalette[colour & 15]); break;
    case ColourMode::Sixteen:
      s = Expand(fg ? caps_.setaf : caps_.setab, kAnsiOf[colour & 7] + (colour & 8));
      break;
    default: s = Expand(fg ? caps_.setaf : caps_.setab, kAnsiOf[colour & 7]); break;
  }
  out += s;
}

// A blank's text colour is not seen, nor its boldness or blinking; in
// monochrome its underline and reverse are.
static bool AnyTextColour(uint32_t look) { return (look & 0xFF) == ' ' && !(look & kMonoLook); }
static uint8_t AttributesSeen(uint32_t look) {
  if ((look & 0xFF) != ' ') return kBold | kBlink | kUnderline | kReverse;
  return (look & kMonoLook) ? kUnderline | kReverse : 0;
}

// True when the pen as it stands shows the look.
bool Renderer::PenFits(Look l) const {
  if (!m_.penKnown) return false;
  Pen want = PenOf(l);
  bool anyFg = AnyTextColour(l);
  uint8_t care = AttributesSeen(l);
  return (anyFg || m_.pen.fg == want.fg) && m_.pen.bg == want.bg &&
         ((m_.pen.attrs ^ want.attrs) & care) == 0;
}

// The terminal's plain colours and attributes, and its own charset.
void Renderer::PlainPen(std::string& out) {
  if (m_.acs && caps_.sgr0.find(caps_.rmacs) == std::string::npos) out += caps_.rmacs;
  out += caps_.sgr0;
  m_.acs = false;
  m_.pen = Pen{};
  m_.penKnown = true;
}

// Sets the pen a look needs, leaving alone what that look does not show (a
// blank's text colour).
void Renderer::SetPen(Look l, std::string& out) {
  if (PenFits(l)) return;
  Pen want = PenOf(l);
  bool anyFg = AnyTextColour(l);
  uint8_t care = AttributesSeen(l);
  Pen cur = m_.pen;
  std::size_t from = out.size();
  bool reset = !m_.penKnown || (cur.attrs & ~want.attrs & care) != 0 ||
               (!anyFg && want.fg < 0 && cur.fg >= 0) || (want.bg < 0 && cur.bg >= 0);
  if (reset) {
    PlainPen(out);
    cur = Pen{};
  }
  uint8_t add = want.attrs & care & static_cast<uint8_t>(~cur.attrs);
  if (add & kBold) AppendSgr(out, caps_.bold, from);
  if (add & kBlink) AppendSgr(out, caps_.blink, from);
  if (add & kUnderline) AppendSgr(out, caps_.smul, from);
  if (add & kReverse) AppendSgr(out, caps_.rev, from);
  cur.attrs |= add;
  if (!anyFg && want.fg >= 0 && want.fg != cur.fg) {
    AppendSgr(out, Cached(Expansions::kForeground, want.fg & 15), from);
    cur.fg = want.fg;
  }
  if (want.bg >= 0 && want.bg != cur.bg) {
    AppendSgr(out, Cached(Expansions::kBackground, want.bg & 15), from);
    cur.bg = want.bg;
  }
  m_.pen = cur;
  m_.penKnown = true;
}

// ---- Glyphs and cursor ------------------------------------------------------------

void Renderer::Glyph(Look l, std::string& out) {
  auto b = static_cast<uint8_t>(l & 0xFF);
  if (utf8_) {
    AppendUtf8(out, Cp437Glyph(b));
    return;
  }
  int a = AsciiGlyph(b);
  if (a >= 0x100) {
    char letter = static_cast<char>(a & 0x7F);
    if (char mapped = acsMap_[static_cast<unsigned char>(letter)]) {
      if (!m_.acs) out += caps_.smacs;
      m_.acs = true;
      out += mapped;
      return;
    }
    a = AcsFallback(letter);
  }
  if (m_.acs) out += caps_.rmacs;
  m_.acs = false;
  out += static_cast<char>(a);
}

// The expansions a frame asks for again and again, made once: a counted
// move or erase by its count, an absolute one by its row or column, a
// colour by its number.
std::string_view Renderer::Cached(Expansions::Kind kind, int n) const {
  if (n < 0 || n >= Expansions::kCounts) return {};
  auto& slot = x_.slots[kind][static_cast<std::size_t>(n)];
  if (slot.length >= 0) return {slot.bytes, static_cast<std::size_t>(slot.length)};
  if (slot.length == -2) {
    int k;
    std::memcpy(&k, slot.bytes, sizeof k);
    return x_.aside[static_cast<std::size_t>(k)];
  }
  std::string bytes;
  switch (kind) {
    case Expansions::kVpa: bytes = Expand(caps_.vpa, n); break;
    case Expansions::kHpa: bytes = Expand(caps_.hpa, n); break;
    case Expansions::kDown: bytes = Steps(caps_.cud1, caps_.cud, n); break;
    case Expansions::kUp: bytes = Steps(caps_.cuu1, caps_.cuu, n); break;
    case Expansions::kRight: bytes = Steps(caps_.cuf1, caps_.cuf, n); break;
    case Expansions::kLeft: bytes = Steps(caps_.cub1, caps_.cub, n); break;
    case Expansions::kErase: bytes = Expand(caps_.ech, n); break;
    case Expansions::kForeground: AppendColour(true, n, bytes); break;
    case Expansions::kBackground: AppendColour(false, n, bytes); break;
    default: break;
  }
  if (bytes.size() <= sizeof slot.bytes) {
    std::memcpy(slot.bytes, bytes.data(), bytes.size());
    slot.length = static_cast<int8_t>(bytes.size());
    return {slot.bytes, bytes.size()};
  }
  const int k = static_cast<int>(x_.aside.size());
  x_.aside.push_back(std::move(bytes));
  std::memcpy(slot.bytes, &k, sizeof k);
  slot.length = -2;
  return x_.aside.back();
}

std::size_t Renderer::CupLength(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return Expand(caps_.cup, row, column).size();
  int8_t& n = x_.cupLength[static_cast<std::size_t>(row * kColumns + column)];
  if (n < 0) {
    const std::size_t length = Expand(caps_.cup, row, column).size();
    if (length > 127) return length;
    n = static_cast<int8_t>(length);
  }
  return static_cast<std::size_t>(n);
}

// The cheapest move from the cursor's place: chosen by the lengths of the
// ways there, the bytes made only of the one taken.
std::string Renderer::MoveBytes(int row, int column) const {
  if (m_.row == row && m_.column == column) return {};
  std::size_t bestLength = CupLength(row, column);
  bool cup = true;
  std::string_view bestV, bestH, bestH2;  // the way taken, when not cup
  if (row == 0 && column == 0 && !caps_.home.empty() && caps_.home.size() < bestLength) {
    cup = false;
    bestV = caps_.home;
    bestLength = caps_.home.size();
  }
  if (m_.row >= 0 && m_.column >= 0) {
    std::string_view vertical[3];
    int nv = 0;
    int dr = row - m_.row;
    // A relative move stops at a margin of the scroll region it starts in
    // (a line feed at the bottom one, a reverse index at the top one,
    // scrolls it).
    bool across = dr > 0 ? m_.row <= m_.bottom && row > m_.bottom : m_.row >= m_.top && row < m_.top;
    if (dr == 0) {
      vertical[nv++] = {};
    } else {
      if (!caps_.vpa.empty()) vertical[nv++] = Cached(Expansions::kVpa, row);
      std::string_view s;
      if (!across) {
        s = dr > 0 ? Cached(Expansions::kDown, dr) : Cached(Expansions::kUp, -dr);
        // Off the region's top row a reverse index only moves up.
        if (dr == -1 && m_.row != m_.top && !caps_.ri.empty() && (s.empty() || caps_.ri.size() < s.size()))
          s = caps_.ri;
      }
      if (!s.empty()) vertical[nv++] = s;
    }
    // A horizontal way: a string, or the carriage return and a string.
    std::string_view horizontal[4][2];
    int nh = 0;
    int dc = column - m_.column;
    if (dc == 0) {
      ++nh;
    } else {
      if (!caps_.hpa.empty()) horizontal[nh++][0] = Cached(Expansions::kHpa, column);
      std::string_view s = dc > 0 ? Cached(Expansions::kRight, dc) : Cached(Expansions::kLeft, -dc);
      if (!s.empty()) horizontal[nh++][0] = s;
    }
    if (!caps_.cr.empty()) {
      std::string_view s = column == 0 ? std::string_view() : Cached(Expansions::kRight, column);
      if (column == 0 || !s.empty()) {
        horizontal[nh][0] = caps_.cr;
        horizontal[nh++][1] = s;
      }
    }
    for (int v = 0; v < nv; ++v)
      for (int h = 0; h < nh; ++h) {
        std::size_t n = vertical[v].size() + horizontal[h][0].size() + horizontal[h][1].size();
        if (n < bestLength) {
          bestLength = n;
          cup = false;
          bestV = vertical[v];
          bestH = horizontal[h][0];
          bestH2 = horizontal[h][1];
        }
      }
  }
  if (cup) return Expand(caps_.cup, row, column);
  std::string best;
  best.reserve(bestLength);
  best += bestV;
  best += bestH;
  best += bestH2;
  return best;
}

void Renderer::Move(int row, int column, std::string& out) {
  out += MoveBytes(row, column);
  m_.row = row;
  m_.column = column;
}

int Renderer::GlyphCost(Look l) const {
  auto b = static_cast<uint8_t>(l & 0xFF);
  if (utf8_) {
    char32_t g = Cp437Glyph(b);
    return g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4;
  }
  int a = AsciiGlyph(b);
  bool acs = a >= 0x100 && acsMap_[a & 0x7F] != 0;
  return acs == m_.acs ? 1 : 0;
}

// Writes one cell.
void Renderer::Put(int row, int column, Look l, std::string& out) {
  m_.cells[row * kColumns + column] = l;
  // The bottom right cell of a terminal that wraps at once would scroll it.
  if (caps_.am && !caps_.xenl && row == rows_ - 1 && column == columns_ - 1) return;
  Move(row, column, out);
  SetPen(l, out);
  Glyph(l, out);
  // At the right edge the cursor waits to wrap: its place is not to be
  // trusted.
  m_.column = column + 1 < columns_ ? column + 1 : -1;
  if (m_.column < 0) m_.row = -1;
}

// ---- Rows ---------------------------------------------------------------------------

void Renderer::DrawRow(int row, const Look* want, std::string& out) {
  Look* have = &m_.cells[row * kColumns];
  for (int c = 0; c < kColumns;) {
    if (have[c] == want[c]) {
      ++c;
      continue;
    }
    // A run of blanks, erased rather than written where that is shorter.
    if (CanErase(want[c]) && (!caps_.ech.empty() || !caps_.el.empty())) {
      int end = c, last = c;
      while (end < kColumns && want[end] == want[c]) {
        if (have[end] != want[end]) last = end;
        ++end;
      }
      int n = last - c + 1;
      // Erasing to the end of the line also erases beyond the screen's 80
      // columns, in the pen's background: only in a terminal as wide.
      bool toEnd = end == kColumns && columns_ == kColumns && !caps_.el.empty();
      std::string_view erase = toEnd ? std::string_view(caps_.el) : Cached(Expansions::kErase, n);
      if (!erase.empty() && n > static_cast<int>(erase.size()) + 2) {
        Move(row, c, out);
        SetPen(want[c], out);
        out += erase;
        int upto = toEnd ? kColumns : c + n;
        for (int k = c; k < upto; ++k) have[k] = want[c];
        c = upto;
        continue;
      }
    }
    // A run of one glyph in one look (a page's end, blanks that erasing
    // would not paint), the glyph written once and repeated, where that is
    // shorter. Not into the bottom right cell of a terminal that would
    // scroll for it.
    if (repeat_) {
      int g = GlyphCost(want[c]);
      int limit = caps_.am && !caps_.xenl && row == rows_ - 1 ? columns_ - 1 : kColumns;
      int end = c, last = c;
      while (end < std::min(limit, kColumns) && want[end] == want[c]) {
        if (have[end] != want[end]) last = end;
        ++end;
      }
      int n = last - c + 1;
      // Only a character of one byte, as the capability's parameter is: tmux
      // repeats no other.
      auto b = static_cast<uint8_t>(want[c] & 0xFF);
      bool plainGlyph = utf8_ ? Cp437Glyph(b) < 0x80 : AsciiGlyph(b) < 0x100;
      // A repeat that leaves the cursor in the last column makes some
      // terminals (libvterm) wrap at the next character: the run's last
      // glyph is then written as it is.
      bool lastApart = c + n == columns_ - 1;
      int repeated = lastApart ? n - 1 : n;
      std::string repeat;  // never shorter than five cells written
      if (g == 1 && plainGlyph && n > 5)
        repeat = "\x1b[" + std::to_string(repeated - 1) + "b";
      if (!repeat.empty() && 1 + (lastApart ? 1 : 0) + static_cast<int>(repeat.size()) < n) {
        Move(row, c, out);
        SetPen(want[c], out);
        Glyph(want[c], out);
        out += repeat;
        if (lastApart) Glyph(want[c], out);
        for (int k = c; k < c + n; ++k) have[k] = want[c];
        c += n;
        // At the right edge the cursor waits to wrap: its place is unknown.
        m_.column = c < columns_ ? c : -1;
        if (m_.column < 0) m_.row = -1;
        continue;
      }
    }
    // A few cells that are right already, written again, may cost less
    // than moving over them.
    if (m_.row == row && m_.column >= 0 && m_.column < c && c - m_.column <= 8) {
      std::size_t bytes = 0;
      bool fits = true;
      for (int k = m_.column; k < c && fits; ++k) {
        int n = GlyphCost(want[k]);
        fits = n > 0 && PenFits(want[k]);
        bytes += static_cast<std::size_t>(n);
      }
      if (fits && bytes <= MoveBytes(row, c).size()) {
        for (int k = m_.column; k < c; ++k) Glyph(want[k], out);
        m_.column = c;
      }
    }
    Put(row, c, want[c], out);
    ++c;
  }
}

// Where part of a row moved sideways (a character typed or deleted in the
// middle of a line), deleting and inserting characters moves it in the
// terminal too. Deleting at one end of the moved part and inserting at the
// other leaves the cells beyond it, the frame's border among them, where
// they were. Kept only when shorter than rewriting the row.
void Renderer::ShiftRow(int row, const Look* want, std::string& out) {
  bool canInsert = !caps_.ich.empty() || !caps_.ich1.empty();
  bool canDelete = !caps_.dch.empty() || !caps_.dch1.empty();
  Look* have = &m_.cells[row * kColumns];
  if (std::memcmp(have, want, kColumns * sizeof(Look)) == 0) return;
  int f = 0;
  while (have[f] == want[f]) ++f;
  int l = kColumns - 1;
  while (have[l] == want[l]) --l;
  if (!canInsert || !canDelete || l - f < 4) {
    DrawRow(row, want, out);
    return;
  }
  int bestN = 0, bestGain = 3;
  bool bestRight = false;
  for (int n = 1; n <= std::min(8, l - f - 1); ++n) {
    int right = 0, left = 0;
    // Without branches, so that the compiler counts many cells at once.
    for (int c = f + n; c <= l; ++c) right += (want[c] == have[c - n]) & (want[c] != have[c]);
    for (int c = f; c <= l - n; ++c) left += (want[c] == have[c + n]) & (want[c] != have[c]);
    if (right > bestGain) bestGain = right, bestN = n, bestRight = true;
    if (left > bestGain) bestGain = left, bestN = n, bestRight = false;
  }
  if (bestN == 0) {
    DrawRow(row, want, out);
    return;
  }
  // Drawing a row changes that row of the model and the terminal's state
  // alone: only those are kept to try the other way.
  const RowState saved = SaveRow(row);
  std::string plain;
  DrawRow(row, want, plain);
  const RowState afterPlain = SaveRow(row);
  RestoreRow(row, saved);

  std::string shifted;
  // Outside the scroll region some terminals insert and delete nothing.
  if (row < m_.top || row > m_.bottom) FullRegion(shifted);
  int n = bestN;
  auto del = [&] { shifted += Steps(caps_.dch1, caps_.dch, n); };
  auto ins = [&] { shifted += Steps(caps_.ich1, caps_.ich, n); };
  Look old[kColumns];
  std::copy(have, have + kColumns, old);
  if (bestRight) {
    Move(row, l - n + 1, shifted);
    del();
    Move(row, f, shifted);
    ins();
    for (int c = f + n; c <= l; ++c) have[c] = old[c - n];
    for (int c = f; c < f + n; ++c) have[c] = kUnknown;
  } else {
    Move(row, f, shifted);
    del();
    Move(row, l - n + 1, shifted);
    ins();
    for (int c = f; c <= l - n; ++c) have[c] = old[c + n];
    for (int c = l - n + 1; c <= l; ++c) have[c] = kUnknown;
  }
  DrawRow(row, want, shifted);
  if (shifted.size() < plain.size()) {
    out += shifted;
  } else {
    RestoreRow(row, afterPlain);
    out += plain;
  }
}

Renderer::RowState Renderer::SaveRow(int row) const {
  RowState s;
  std::copy_n(&m_.cells[row * kColumns], kColumns, s.cells.begin());
  s.pen = m_.pen;
  s.penKnown = m_.penKnown;
  s.acs = m_.acs;
  s.row = m_.row;
  s.column = m_.column;
  s.top = m_.top;
  s.bottom = m_.bottom;
  return s;
}

void Renderer::RestoreRow(int row, const RowState& s) {
  std::copy(s.cells.begin(), s.cells.end(), &m_.cells[row * kColumns]);
  m_.pen = s.pen;
  m_.penKnown = s.penKnown;
  m_.acs = s.acs;
  m_.row = s.row;
  m_.column = s.column;
  m_.top = s.top;
  m_.bottom = s.bottom;
}

// Rows that moved up or down together (the text scrolled in its window):
// the best such move, or none.
Renderer::ScrollPlan Renderer::FindScroll(const Look* want, const bool* dirty) const {
  ScrollPlan best;
  if (caps_.csr.empty()) return best;
  auto same = [&](int wantRow, int haveRow) {
    return std::memcmp(want + wantRow * kColumns, &m_.cells[haveRow * kColumns],
                       kColumns * sizeof(Look)) == 0;
  };
  // Only a row that changed into what another row showed can gain.
  bool any = false;
  for (int r = 0; r < kRows && !any; ++r) {
    if (!dirty[r] || same(r, r)) continue;
    for (int k = -4; k <= 4 && !any; ++k)
      any = k != 0 && r - k >= 0 && r - k < kRows && same(r, r - k);
  }
  if (!any) return best;
  int bestGain = 0;
  for (int k = -4; k <= 4; ++k) {
    if (k == 0) continue;
    for (int r = 0; r < kRows;) {
      auto valid = [&](int x) { return x - k >= 0 && x - k < kRows && same(x, x - k); };
      if (!valid(r)) {
        ++r;
        continue;
      }
      int s = r, gain = 0;
      for (; r < kRows && valid(r); ++r) gain += !same(r, r);
      int e = r - 1;
      if (gain > bestGain) {
        bestGain = gain;
        best.k = k;
        best.top = k > 0 ? s - k : s;
        best.bottom = k > 0 ? e : e - k;
      }
    }
  }
  return best;
}

// Moves the rows in the terminal by scrolling a region of rows, and draws
// the rows scrolled in while the region still holds the cursor there: no
// move back to them after the region is put back.
void Renderer::Scroll(const ScrollPlan& p, const Look* want, std::string& out) {
  // The rows scrolled in are blank in the pen's background where the
  // terminal paints so (many do whatever their description says); beyond
  // the 80 columns that must be the default.
  if (columns_ > kColumns && !(m_.penKnown && m_.pen == Pen{})) PlainPen(out);
  if (m_.top != p.top || m_.bottom != p.bottom) {
    out += Expand(caps_.csr, p.top, p.bottom);
    // DECSTBM puts the cursor home; another terminal's way may leave it
    // anywhere.
    m_.row = m_.column = keepRegion_ ? 0 : -1;
    m_.top = p.top;
    m_.bottom = p.bottom;
  }
  int k = p.k;
  if (k > 0) {
    Move(p.top, 0, out);
    out += Steps(caps_.ri, caps_.rin, k);
  } else {
    Move(p.bottom, 0, out);
    out += Steps(caps_.ind, caps_.indn, -k);
  }
  // What the rows scrolled in show: blanks in the pen's background where
  // erasing paints it, in the default one elsewhere (some terminals take the
  // pen's underline and reverse too).
  Look fill = kUnknown;
  if (mono_ && m_.penKnown && (m_.pen.attrs & (kUnderline | kReverse)) == 0)
    fill = ' ' | kMonoLook;
  else if (!mono_ && caps_.bce && m_.penKnown && m_.pen.bg >= 0)
    fill = ' ' | static_cast<uint32_t>(m_.pen.bg << 4) << 8;
  Look* cells = m_.cells.data();
  int first, last;  // the rows scrolled in
  if (k > 0) {
    for (int r = p.bottom; r >= p.top + k; --r)
      std::copy(cells + (r - k) * kColumns, cells + (r - k + 1) * kColumns, cells + r * kColumns);
    first = p.top, last = p.top + k - 1;
  } else {
    for (int r = p.top; r <= p.bottom + k; ++r)
      std::copy(cells + (r - k) * kColumns, cells + (r - k + 1) * kColumns, cells + r * kColumns);
    first = p.bottom + k + 1, last = p.bottom;
  }
  std::fill(cells + first * kColumns, cells + (last + 1) * kColumns, fill);
  // Inside the region the cursor only moves among the rows scrolled in,
  // never past its margins; but a terminal that wraps at once would scroll
  // the region when its last row's last cell is written.
  bool inside = !caps_.am || caps_.xenl || last < p.bottom;
  if (inside)
    for (int r = first; r <= last; ++r) DrawRow(r, want + r * kColumns, out);
  if (!keepRegion_) FullRegion(out);
}

// The whole terminal as the scroll region again.
void Renderer::FullRegion(std::string& out) {
  if (m_.top == 0 && m_.bottom == rows_ - 1) return;
  if (keepRegion_) {
    out += "\x1b[r";
  } else if (!caps_.csr.empty() && m_.top >= 0) {
    out += Expand(caps_.csr, 0, rows_ - 1);
  }
  m_.row = m_.column = keepRegion_ ? 0 : -1;
  m_.top = 0;
  m_.bottom = rows_ - 1;
}

void Renderer::ClearAll(std::string& out) {
  PlainPen(out);
  // Whatever region the terminal has now: ours before a resize, or one left
  // by a program run meanwhile.
  if (keepRegion_) m_.top = -1;
  FullRegion(out);
  out += caps_.clear;
  m_.row = m_.column = caps_.clear.empty() ? -1 : 0;
  // A cleared terminal shows the monochrome display's blank.
  m_.cells.fill(caps_.clear.empty() ? kUnknown : (' ' | kMonoLook));
  valid_ = true;
  rawKnown_ = false;
}

// ---- Frames -------------------------------------------------------------------------

void Renderer::Render(const Display& d, std::string& out) {
  bool mono = d.monochrome || mode_ == ColourMode::None;
  if (mono != mono_) {
    mono_ = mono;
    valid_ = false;
  }
  if (!valid_) ClearAll(out);

  bool visible = d.cursor != CursorShape::Hidden && d.cursorColumn >= 1 &&
                 d.cursorColumn <= kColumns && d.cursorRow >= 1 && d.cursorRow <= kRows;
  bool block = d.cursor == CursorShape::Block;
  bool shapes = !caps_.cursorShape.empty();
  // Without DECSCUSR the block is the terminal's "very visible" cursor.
  int visibility = !visible ? 0 : (block && !shapes && !caps_.cvvis.empty()) ? 2 : 1;
  if (visibility == 0 && cursorVisibility_ != 0) {
    out += caps_.civis;
    cursorVisibility_ = 0;
  }

  // Rows whose screen memory is as last rendered show as the model does:
  // only the others are turned into looks, compared and drawn.
  Look want[kColumns * kRows];
  bool dirty[kRows];
  bool changed = false;
  constexpr std::size_t kRowBytes = kColumns * 2;
  bool rawChanged[kRows];
  bool anyRaw = false;
  for (int r = 0; r < kRows; ++r) {
    rawChanged[r] = !rawKnown_ || std::memcmp(d.cells + r * kRowBytes, &raw_[r * kRowBytes], kRowBytes) != 0;
    anyRaw = anyRaw || rawChanged[r];
  }
  for (int r = 0; r < kRows && anyRaw; ++r) {
    const uint8_t* cells = d.cells + r * kRowBytes;
    Look* w = want + r * kColumns;
    const Look* have = &m_.cells[r * kColumns];
    if (!rawChanged[r]) {
      std::memcpy(w, have, kColumns * sizeof(Look));
      dirty[r] = false;
      continue;
    }
    std::memcpy(&raw_[r * kRowBytes], cells, kRowBytes);
    for (int c = 0; c < kColumns; ++c) w[c] = LookOf(cells[2 * c], cells[2 * c + 1]);
    dirty[r] = std::memcmp(w, have, kColumns * sizeof(Look)) != 0;
    changed = changed || dirty[r];
  }
  rawKnown_ = true;
  if (changed) {
    // The cursor's row last: the pen left is then most likely the one the
    // next key typed there needs. A row neither changed nor moved by a
    // scroll shows what it should.
    int last = visible ? d.cursorRow - 1 : kRows - 1;
    auto drawRows = [&](std::string& o, const ScrollPlan* moved) {
      auto draw = [&](int r) {
        if (dirty[r] || (moved && r >= moved->top && r <= moved->bottom)) ShiftRow(r, want + r * kColumns, o);
      };
      for (int r = 0; r < kRows; ++r)
        if (r != last) draw(r);
      draw(last);
    };
    ScrollPlan plan = FindScroll(want, dirty);
    if (plan.k == 0) {
      drawRows(out, nullptr);
    } else {
      // A scroll costs its region and the rows scrolled in drawn whole (a
      // window's border among them): kept only when that is shorter.
      Model saved = m_;
      std::string scrolled;
      Scroll(plan, want, scrolled);
      drawRows(scrolled, &plan);
      Model afterScroll = m_;
      m_ = saved;
      std::string plain;
      drawRows(plain, nullptr);
      if (scrolled.size() < plain.size()) {
        m_ = afterScroll;
        out += scrolled;
      } else {
        out += plain;
      }
    }
  }

  if (visible) {
    int row = d.cursorRow - 1, column = d.cursorColumn - 1;
    // A cursor taken out of the scroll region takes the region away: the
    // next change on its row may insert or delete characters, which some
    // terminals do only inside the region. The region is put back before the
    // move (it sends the cursor home) or around it after (saved and restored
    // where it is), whichever is shorter.
    if (keepRegion_ && (row < m_.top || row > m_.bottom)) {
      std::string after = MoveBytes(row, column) + "\x1b" "7\x1b[r\x1b" "8";
      m_.row = m_.column = m_.top = 0;
      m_.bottom = rows_ - 1;
      std::string before = "\x1b[r" + MoveBytes(row, column);
      out += after.size() < before.size() ? after : before;
      m_.row = row;
      m_.column = column;
    }
    Move(row, column, out);
    if (visibility != cursorVisibility_) {
      out += visibility == 2 ? caps_.cvvis : caps_.cnorm;
      cursorVisibility_ = visibility;
    }
    int shape = block ? 2 : 4;  // DECSCUSR: steady block, steady underline
    if (shapes && shape != cursorShape_) {
      out += Expand(caps_.cursorShape, shape);
      cursorShape_ = shape;
    }
  }
}

void Renderer::RenderNotice(const char* text, std::string& out) {
  ClearAll(out);
  std::string_view t = text;
  // The notice is cut to the terminal's width (counting characters, not
  // bytes, of its UTF-8).
  int shown = 0;
  for (std::size_t k = 0; k < t.size(); ++k) {
    auto c = static_cast<unsigned char>(t[k]);
    if ((c & 0xC0) != 0x80 && ++shown > columns_) break;
    out += t[k];
  }
  if (cursorVisibility_ != 0) out += caps_.civis;
  cursorVisibility_ = 0;
  m_.row = m_.column = -1;
  valid_ = false;
}

void Renderer::Reset(std::string& out) {
  PlainPen(out);
  // Also what a fatal signal sends, whatever region is set then.
  if (keepRegion_) {
    out += "\x1b[r";
    m_.row = m_.column = -1;
    m_.top = 0;
    m_.bottom = rows_ - 1;
  }
  cursorShape_ = -1;
}
