// The terminal back end on a pseudo-terminal: what it writes is fed into a
// real terminal emulator (libvterm) and the emulator's screen is compared with
// the screen memory; keys typed into the terminal reach the console; the
// terminal is put back however the program ends.
#include <gtest/gtest.h>

#if defined(LACUNIER_HAVE_VTERM)

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"
#include "program/mainloop.h"
#include "screen/pointer.h"
#include "support/host_folder.h"
#include "support/pty.h"

extern "C" char* tiparm(const char* cap, ...);

namespace {

// ANSI colour numbers of the text mode's colours 0-7 (the text mode counts
// blue, green, red; ANSI red, green, blue).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kShiftLeftBit = 0x02, kCtrl = 0x04;

class Emulator {
 public:
  Emulator(int columns, int rows) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &Emulator::OnProperty;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }

  void Feed(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  void Resize(int columns, int rows) { vterm_set_size(vt_, rows, columns); }

  VTermScreenCell Cell(int column, int row) const {  // 1-based
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::string Row(int row, int columns = kScreenColumns) const {
    std::string s;
    for (int column = 1; column <= columns; ++column) {
      uint32_t ch = Cell(column, row).chars[0];
      AppendUtf8(s, ch == 0 ? U' ' : static_cast<char32_t>(ch));
    }
    return s;
  }
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }

  bool cursorVisible = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool altScreen = false;
  int mouse = VTERM_PROP_MOUSE_NONE;

 private:
  static int OnProperty(VTermProp prop, VTermValue* value, void* user) {
    auto* e = static_cast<Emulator*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: e->cursorVisible = value->boolean; break;
      case VTERM_PROP_CURSORSHAPE: e->cursorShape = value->number; break;
      case VTERM_PROP_ALTSCREEN: e->altScreen = value->boolean; break;
      case VTERM_PROP_MOUSE: e->mouse = value->number; break;
      default: break;
    }
    return 1;
  }
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

int ColourIndex(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }
int ColourRgb(const VTermColor& c) {
  return VTERM_COLOR_IS_RGB(&c) ? c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue : -1;
}

// The colour text mode's colours as RGB, and the 256-colour palette's
// nearest to each (its cube and grey ramp, not the 16 themed entries).
constexpr int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kPalette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// Whether the emulator's colour c is text-mode colour n as mode shows it.
bool SameColour(const VTermColor& c, int n, ColourMode mode) {
  switch (mode) {
    case ColourMode::Direct: return ColourRgb(c) == kRgb[n];
    case ColourMode::Palette: return ColourIndex(c) == kPalette[n];
    case ColourMode::Sixteen: return ColourIndex(c) == kAnsi[n & 7] + (n & 8);
    default: return ColourIndex(c) == kAnsi[n & 7];
  }
}

// What a cell of the screen memory must look like in the emulator. A
// blank's text colour, boldness and blinking are not seen.
std::string CellMismatch(const VTermScreenCell& got, uint8_t ch, uint8_t attr, bool monochrome,
                         ColourMode mode) {
  if (mode == ColourMode::None) monochrome = true;
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  bool hidden = monochrome ? (fg & 7) == 0 && bg == 0 : fg == 0 && bg == 0;
  char32_t glyph = hidden ? U' ' : Cp437Glyph(ch);
  char32_t shown = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
  bool blank = glyph == U' ';
  std::string why;
  if (shown != glyph) why += " glyph";
  if (!blank && bool(got.attrs.blink) != bool(attr & 0x80)) why += " blink";
  if (monochrome) {
    if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&got.bg)) why += " colour";
    if (!hidden && bool(got.attrs.reverse) != ((fg & 7) == 0 && bg == 7)) why += " reverse";
    if (!hidden && bool(got.attrs.underline) != ((fg & 7) == 1)) why += " underline";
    if (!blank && bool(got.attrs.bold) != bool(fg & 8)) why += " bold";
    if (hidden && (got.attrs.reverse || got.attrs.underline)) why += " hidden shown";
  } else {
    if (!blank && !SameColour(got.fg, fg, mode)) why += " fg " + std::to_string(ColourIndex(got.fg));
    if (!SameColour(got.bg, bg, mode)) why += " bg " + std::to_string(ColourIndex(got.bg));
    if (!blank && mode == ColourMode::Eight && bool(got.attrs.bold) != bool(fg & 8)) why += " bold";
    if (got.attrs.reverse || got.attrs.underline) why += " attributes";
  }
  return why;
}

class TerminalRender : public ::testing::Test {
 protected:
  void SetUp() override { ResetConsole(); }
  void TearDown() override {
    InstallBackend(nullptr);
    backend_.Stop();
  }

  void Start(const char* term = "xterm-256color", bool ascii = false) {
    ASSERT_TRUE(pty_.ok());
    TerminalOptions o;
    o.inputFd = o.outputFd = pty_.slave();
    o.term = term;
    o.ascii = ascii;
    o.handleSignals = false;
    std::string error;
    ASSERT_TRUE(backend_.Start(o, &error)) << error;
    InstallBackend(&backend_);
    startBytes_ = pty_.Take();
    vt_.Feed(startBytes_);
  }

  // Shows the screen and returns the bytes that took.
  std::string Present() {
    backend_.Present();
    std::string bytes = pty_.Take();
    vt_.Feed(bytes);
    return bytes;
  }

  // Every cell of the emulator against the screen memory.
  void ExpectScreenShown(ColourMode mode = ColourMode::Palette) {
    const uint8_t* m = ActiveScreen();
    bool mono = BiosByte(kBiosVideoMode) == 7;
    int bad = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        int k = ((row - 1) * kScreenColumns + column - 1) * 2;
        std::string why = CellMismatch(vt_.Cell(column, row), m[k], m[k + 1], mono, mode);
        if (!why.empty() && ++bad <= 5) {
          ADD_FAILURE() << "cell " << column << "," << row << " (byte " << int(m[k]) << ", attr "
                        << int(m[k + 1]) << "):" << why;
        }
      }
    }
    EXPECT_EQ(bad, 0) << "cells that differ";
  }

  // Text in every colour on every background, with blinking ones, and all
  // 256 glyphs.
  static void DrawColourChart() {
    SetTextColour(7);
    SetBackground(0);
    ClearWindow();
    WriteText(Cp437("Créer nouveau texte : FABLE.LXO O/N ? ╔═╗ ¿¡ «»"));
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        GoTo(1 + fg * 4, 3 + bg);
        SetBackground(bg);
        SetTextColour(fg + (bg == 5 ? 16 : 0));
        WriteText(Cp437("é█A"));
      }
    }
    uint8_t* screen = ActiveScreen();
    for (int b = 0; b < 256; ++b) {
      int k = ((13 + b / 64) * kScreenColumns + b % 64) * 2;
      screen[k] = static_cast<uint8_t>(b);
      screen[k + 1] = 0x1E;
    }
  }

  Pty pty_{kScreenColumns, kScreenRows};
  Emulator vt_{kScreenColumns, kScreenRows};
  TerminalBackend backend_;
  std::string startBytes_;
};

TEST_F(TerminalRender, ColoursAndGlyphsMatchTheEmulator) {
  Start();
  DrawColourChart();
  Present();
  ExpectScreenShown();
  EXPECT_EQ(vt_.Row(1).substr(0, 21), "Créer nouveau texte ");

  // Then a window cleared in another colour, text that wraps and scrolls
  // in it, and the bottom right cell.
  SetWindow(10, 5, 40, 12);
  SetBackground(4);
  SetTextColour(14);
  ClearWindow();
  for (int k = 0; k < 12; ++k) WriteText("Le corbeau et le renard, ligne suivante. ");
  ActiveScreen()[kScreenBytes - 2] = 0xDB;
  ActiveScreen()[kScreenBytes - 1] = 0x4E;
  Present();
  ExpectScreenShown();
}

TEST_F(TerminalRender, OnlyChangedCellsAreSent) {
  Start();
  DrawColourChart();
  std::string full = Present();
  EXPECT_GT(full.size(), 2000u) << "every cell drawn";

  EXPECT_EQ(Present(), "") << "nothing changed, nothing sent";

  ActiveScreen()[(10 * kScreenColumns + 40) * 2] = 'Z';
  std::string one = Present();
  EXPECT_GT(one.size(), 0u);
  EXPECT_LE(one.size(), 48u) << "one cell changed";
  ExpectScreenShown();

  ActiveScreen()[(20 * kScreenColumns + 5) * 2 + 1] = 0x2F;  // its colour only
  std::string colour = Present();
  EXPECT_LE(colour.size(), 48u);
  ExpectScreenShown();
}

TEST_F(TerminalRender, CursorPositionAndShapes) {
  Start();
  GoTo(12, 7);
  SetCursorType(6, 7);
  Present();
  EXPECT_TRUE(vt_.cursorVisible);
  EXPECT_EQ(vt_.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(vt_.Cursor().row, 6);
  EXPECT_EQ(vt_.Cursor().col, 11);

  SetCursorType(1, 7);
  GoTo(80, 25);
  Present();
  EXPECT_TRUE(vt_.cursorVisible);
  EXPECT_EQ(vt_.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(vt_.Cursor().row, 24);
  EXPECT_EQ(vt_.Cursor().col, 79);

  SetCursorType(0x20, 0);
  Present();
  EXPECT_FALSE(vt_.cursorVisible);
}

TEST_F(TerminalRender, MonochromeShowsWhatAnMdaShows) {
  Start();
  SetBiosByte(kBiosVideoMode, 7);
  const uint8_t attrs[] = {0x07, 0x0F, 0x70, 0x01, 0x09, 0x00, 0x87, 0x1E, 0x78};
  for (int k = 0; k < 9; ++k) {
    GoTo(1, 1 + k);
    SetTextAttribute(attrs[k]);
    WriteText("Mono");
  }
  Present();
  ExpectScreenShown();
  EXPECT_TRUE(vt_.Cell(1, 3).attrs.reverse);
  EXPECT_TRUE(vt_.Cell(1, 4).attrs.underline);
  EXPECT_EQ(vt_.Row(6, 4), "    ") << "black on black is not seen";

  // Back to colour: everything is drawn again in colours.
  SetBiosByte(kBiosVideoMode, 3);
  Present();
  ExpectScreenShown();
}

TEST_F(TerminalRender, EightColourTerminalShowsBrightTextBold) {
  Start("xterm");  // colors#8
  DrawColourChart();
  Present();
  ExpectScreenShown(ColourMode::Eight);
  EXPECT_TRUE(vt_.Cell(1 + 9 * 4, 3).attrs.bold) << "light blue is bold blue";
}

TEST_F(TerminalRender, WithoutUtf8TheBoxesAreLineDrawing) {
  Start("xterm-256color", /*ascii=*/true);
  WriteText(Cp437("┌─┐│╔═╗║└┘ Créer ¿ ░ ♦"));
  Present();
  EXPECT_EQ(vt_.Row(1, 22), "┌─┐│┌─┐│└┘ Creer ? ▒ ◆");
  SetTextColour(14);
  SetBackground(1);
  WriteText("ok");
  Present();
  EXPECT_TRUE(SameColour(vt_.Cell(23, 1).fg, 14, ColourMode::Palette));
  EXPECT_TRUE(SameColour(vt_.Cell(23, 1).bg, 1, ColourMode::Palette));
}

TEST_F(TerminalRender, SmallWindowShowsANoticeUntilResized) {
  Start();
  DrawColourChart();
  Present();

  pty_.Resize(60, 20);
  vt_.Resize(60, 20);
  Present();
  EXPECT_EQ(vt_.Row(1, 41), "Agrandissez la fenêtre : 80 x 25 au moins");
  EXPECT_FALSE(vt_.cursorVisible);

  ClearWindow();  // the program goes on drawing meanwhile
  WriteText("Pendant ce temps");
  Present();
  EXPECT_EQ(vt_.Row(1, 11), "Agrandissez");

  pty_.Resize(100, 30);
  vt_.Resize(100, 30);
  Present();
  ExpectScreenShown();
  EXPECT_EQ(vt_.Row(1, 16), "Pendant ce temps");
}

TEST_F(TerminalRender, ModesAreSetAndPutBack) {
  Start();
  EXPECT_TRUE(vt_.altScreen);
  EXPECT_EQ(vt_.mouse, VTERM_PROP_MOUSE_DRAG);
  // DECKPNM too: the keypad's Enter must send CR, not Konsole's Shift+Enter.
  for (const char* mode : {"\x1b[?1002h", "\x1b[?1006h", "\x1b[?2004h", "\x1b[>4;1m", "\x1b[>1u", "\x1b>"})
    EXPECT_NE(startBytes_.find(mode), std::string::npos) << "mode " << mode + 1;
  termios t{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &t), 0);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw while running";
  EXPECT_TRUE(backend_.MouseAvailable());

  backend_.Stop();
  std::string end = pty_.Take();
  vt_.Feed(end);
  for (const char* mode : {"\x1b[<u", "\x1b[>4;0m", "\x1b[?2004l", "\x1b[?1006l", "\x1b[?1002l"})
    EXPECT_NE(end.find(mode), std::string::npos) << "mode " << mode + 1 << " put back";
  EXPECT_FALSE(vt_.altScreen);
  EXPECT_TRUE(vt_.cursorVisible);
  EXPECT_EQ(vt_.mouse, VTERM_PROP_MOUSE_NONE);
  ASSERT_EQ(tcgetattr(pty_.slave(), &t), 0);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
}

// Without an alternate screen (the Linux console, vt100) what was drawn last
// stays above the shell's prompt: the screen the program ends on must have
// been sent before the terminal is let go.
TEST_F(TerminalRender, WithoutAnAlternateScreenTheLastScreenIsSentAtTheEnd) {
  for (const char* term : {"linux", "vt100"}) {
    SCOPED_TRACE(term);
    ResetConsole();
    Start(term);
    WriteText("Abandonner les modifications (O/N) ?");
    Present();
    ASSERT_EQ(vt_.Row(1, 11), "Abandonner ");
    SetWindow(1, 1, kScreenColumns, kScreenRows);
    SetTextColour(7);
    SetBackground(0);
    ClearWindow();  // as the program's stop does, then it ends
    backend_.Stop();
    vt_.Feed(pty_.Take());
    EXPECT_EQ(vt_.Row(1, 11), std::string(11, ' ')) << "the cleared screen reached the terminal";
  }
}

TEST_F(TerminalRender, TypedKeysAndClicksReachTheConsole) {
  Start();
  ASSERT_TRUE(ResetMouse());
  pty_.Type("\x1b[13;2u\xc3\xa9\x1b[1;5D\x1b[<0;5;4M\x1b[<0;5;4m");
  while (!KeyWaiting()) {
  }
  EXPECT_EQ(ShiftState(), kShiftLeftBit);
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_EQ(ShiftState(), 0);
  EXPECT_EQ(ReadKey(), 0x82);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ShiftState(), kCtrl);
  EXPECT_EQ(ReadKey(), 115);
  EXPECT_EQ(ButtonMask(), 1);
  EXPECT_EQ(PointerPixels().x, 32);
  EXPECT_EQ(PointerPixels().y, 24);
  EXPECT_EQ(ButtonMask(), 0);

  // Beyond the screen, in a larger terminal, a click is no click: nothing
  // lands clamped on the edge's labels. The drag back in does not either.
  pty_.Type("\x1b[<0;85;25M\x1b[<32;80;25M\x1b[<0;80;25m\x1b[<0;3;30M\x1b[<0;3;30mq");
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_EQ(ButtonMask(), 0);
  EXPECT_EQ(PointerPixels().x, 32) << "the pointer stays where it was";

  // A lone Esc arrives once its short wait is over.
  pty_.Type("\x1b");
  EXPECT_EQ(ReadKey(), 27);
}

// An animation's steps shorter than a frame are shown together and waited
// together: the same time in all, on the program's clock as on the wall's.
TEST_F(TerminalRender, StepsShorterThanAFrameAreShownTogether) {
  Start();
  Present();
  auto wall = [] { return std::chrono::steady_clock::now(); };
  auto since = [&](auto t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(wall() - t).count();
  };
  const auto start = wall();
  const uint64_t clock0 = CurrentBackend()->Milliseconds();
  GoTo(1, 1);
  WriteText("a");
  Delay(10);
  EXPECT_EQ(pty_.Take(), "") << "a step shorter than a frame waits for the next";
  EXPECT_GE(CurrentBackend()->Milliseconds() - clock0, 10u) << "and counts on the program's clock";
  WriteText("b");
  Delay(10);
  EXPECT_NE(pty_.Take().find("ab"), std::string::npos) << "two steps make a frame";
  EXPECT_GE(since(start), 20) << "and their time is waited";

  // A step of a frame or more is shown and waited at once.
  const auto long0 = wall();
  WriteText("c");
  Delay(30);
  EXPECT_NE(pty_.Take().find('c'), std::string::npos);
  EXPECT_GE(since(long0), 30);

  // A key read meanwhile leaves the step owed: it is waited with the next.
  const auto owed0 = wall();
  WriteText("d");
  Delay(10);
  pty_.Type("k");
  EXPECT_EQ(ReadKey(), 'k');
  Delay(10);
  EXPECT_GE(since(owed0), 20);
  EXPECT_NE(pty_.Take().find('d'), std::string::npos);

  // A key that comes while an owed step is waited, at a wait for input,
  // is the key waited for.
  Delay(10);
  for (int look = 0; look < 3; ++look) EXPECT_FALSE(KeyWaiting());
  pty_.Type("m");
  EXPECT_EQ(ReadKey(), 'm');
}

// A character with no byte and no stand-in, typed or pasted, rings the
// terminal's bell: once a character typed, once a whole paste.
TEST_F(TerminalRender, ARefusedCharacterRingsTheBell) {
  Start();
  Present();
  pty_.Type("\xe2\x82\xac" "x");  // € then x
  EXPECT_EQ(ReadKey(), 'x');
  pty_.Type("\x1b[200~\xe2\x82\xac" "1\xc2\xa7\x1b[201~\xc5\x93");  // a paste of € 1 §, then œ
  EXPECT_EQ(ReadKey(), '1');
  EXPECT_EQ(ReadKey(), 'o');
  EXPECT_EQ(ReadKey(), 'e');
  const std::string out = pty_.Take();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2) << out;
}

TEST_F(TerminalRender, ShiftStateTravelsWithTheKey) {
  Start();
  pty_.Type("\x1b[27;2;13~");
  while (!KeyWaiting()) {
  }
  EXPECT_EQ(ShiftState(), 0x02);
  EXPECT_EQ(ReadKey(), 13);
}

// ---- The renderer alone, on terminal descriptions with and without each
// capability it may use ---------------------------------------------------------------

struct Variant {
  const char* term;
  const char* name;
  void (*change)(TerminalCaps&);
};

const Variant kVariants[] = {
    {"xterm-256color", "xterm-256color", [](TerminalCaps&) {}},
    {"xterm-256color", "direct colour", [](TerminalCaps& c) { c.direct = true; c.colours = 0x1000000; }},
    {"xterm-256color", "no ich/dch, csr, ech", [](TerminalCaps& c) {
       c.ich = c.ich1 = c.dch = c.dch1 = c.csr = c.ech = "";
     }},
    {"xterm-256color", "no bce, no relative moves", [](TerminalCaps& c) {
       c.bce = false;
       c.hpa = c.vpa = c.cuf = c.cub = c.cuu = c.cud = c.cub1 = c.cud1 = c.cr = "";
     }},
    {"tmux-256color", "tmux-256color", [](TerminalCaps&) {}},
    {"screen", "screen", [](TerminalCaps&) {}},
    {"linux", "linux", [](TerminalCaps&) {}},
    {"rxvt-unicode", "rxvt-unicode", [](TerminalCaps&) {}},
    {"xterm", "xterm (8 colours)", [](TerminalCaps&) {}},
    {"vt100", "vt100", [](TerminalCaps&) {}},
};

// The parameterised strings the renderer expands, each as tiparm expands
// it, on every description (the usual forms are expanded without it).
TEST(Renderer, ExpandedStringsAreTiparms) {
  for (const Variant& v : kVariants) {
    TerminalCaps caps;
    if (!LoadTerminalCaps(v.term, -1, caps)) continue;
    SCOPED_TRACE(v.term);
    for (const std::string* cap : {&caps.cup, &caps.hpa, &caps.vpa, &caps.cuf, &caps.cub, &caps.cuu,
                                   &caps.cud, &caps.ech, &caps.ich, &caps.dch, &caps.csr, &caps.indn,
                                   &caps.rin, &caps.setaf, &caps.setab, &caps.cursorShape}) {
      if (cap->empty()) continue;
      for (auto [p1, p2] : {std::pair{0, 0}, std::pair{1, 9}, std::pair{24, 79}, std::pair{7, 130},
                            std::pair{255, 2}, std::pair{99, 100}}) {
        std::string want = tiparm(cap->c_str(), p1, p2);
        EXPECT_EQ(Expand(*cap, p1, p2), want) << *cap << " " << p1 << "," << p2;
      }
    }
  }
}

class RendererCheck {
 public:
  RendererCheck(const Variant& v, int columns, int rows, bool utf8 = true)
      : vt_(columns, rows), mode_() {
    TerminalCaps caps;
    ok_ = LoadTerminalCaps(v.term, -1, caps);
    v.change(caps);
    mode_ = ColourModeOf(caps);
    renderer_.Setup(caps, utf8);
    renderer_.Resize(rows, columns);
    cells_.fill(0);
    for (int k = 0; k < kScreenBytes; k += 2) cells_[k] = ' ', cells_[k + 1] = 0x07;
  }
  bool ok() const { return ok_; }
  uint8_t* cells() { return cells_.data(); }

  // Renders the cells and returns the bytes sent.
  std::string Show(bool mono = false, int cursorColumn = 1, int cursorRow = 1) {
    Display d{cells_.data(), mono, CursorShape::Underline, cursorColumn, cursorRow, false, 1, 1};
    std::string out;
    renderer_.Render(d, out);
    vt_.Feed(out);
    return out;
  }
  // Renders a display of the program.
  void ShowDisplay(const Display& d) {
    std::memcpy(cells_.data(), d.cells, kScreenBytes);
    Display mine = d;
    mine.cells = cells_.data();
    std::string out;
    renderer_.Render(mine, out);
    vt_.Feed(out);
  }
  void Resize(int columns, int rows) {
    vt_.Resize(columns, rows);
    renderer_.Resize(rows, columns);
  }
  // What the terminal shows is unknown (a continue after a stop).
  void Forget() { renderer_.Forget(); }
  bool CursorVisible() const { return vt_.cursorVisible; }
  void Feed(const std::string& bytes) { vt_.Feed(bytes); }
  // The cells that differ from the screen memory, described.
  std::string Differences(bool mono = false) const {
    std::string why;
    int bad = 0;
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        int k = ((row - 1) * kScreenColumns + column - 1) * 2;
        std::string w = CellMismatch(vt_.Cell(column, row), cells_[k], cells_[k + 1], mono, mode_);
        if (!w.empty() && ++bad <= 4)
          why += " [" + std::to_string(column) + "," + std::to_string(row) + ":" + w + "]";
      }
    return why;
  }
  // Beyond the 80 x 25 cells a larger terminal shows nothing.
  std::string Beyond(int columns, int rows) const {
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column) {
        if (row <= kScreenRows && column <= kScreenColumns) continue;
        VTermScreenCell c = vt_.Cell(column, row);
        if ((c.chars[0] != 0 && c.chars[0] != ' ') || !VTERM_COLOR_IS_DEFAULT_BG(&c.bg))
          return "cell " + std::to_string(column) + "," + std::to_string(row);
      }
    return "";
  }
  const Emulator& vt() const { return vt_; }

 private:
  Emulator vt_;
  ColourMode mode_;
  Renderer renderer_;
  std::array<uint8_t, kScreenBytes> cells_;
  bool ok_ = false;
};

// One random change of the kinds the program makes: text typed or deleted
// in a framed line, a window's rows scrolled, a block recoloured, a run of
// blanks, single cells.
void RandomChange(uint8_t* m, uint32_t& seed) {
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  auto cell = [&](int column, int row) { return m + (row * kScreenColumns + column) * 2; };
  static const uint8_t kGlyphs[] = {'a', 'e', 'R', ' ', ' ', 0x82, 0x14, 0xB3, 0xCD, 0xDB, 0xB0, 0x04};
  static const uint8_t kAttrs[] = {0x1F, 0x17, 0x1E, 0x70, 0x71, 0x07, 0x0F, 0x00, 0x4E, 0x9F, 0x30, 0x08};
  int row = next(kScreenRows);
  switch (next(6)) {
    case 0: {  // a character inserted or deleted inside a framed line
      int from = 1 + next(60), to = std::min(kScreenColumns - 2, from + 5 + next(40));
      int n = 1 + next(3);
      if (next(2)) {
        std::memmove(cell(from + n, row), cell(from, row), static_cast<std::size_t>(to - from - n + 1) * 2);
        for (int k = 0; k < n; ++k) *cell(from + k, row) = kGlyphs[next(12)];
      } else {
        std::memmove(cell(from, row), cell(from + n, row), static_cast<std::size_t>(to - from - n + 1) * 2);
        for (int k = 0; k < n; ++k) cell(to - k, row)[0] = ' ';
      }
      break;
    }
    case 1: {  // rows scrolled
      int top = next(20), bottom = std::min(kScreenRows - 1, top + 2 + next(20));
      int n = 1 + next(3);
      if (bottom - top <= n) break;
      auto line = [&](int r) { return cell(0, r); };
      std::size_t bytes = kScreenColumns * 2;
      if (next(2)) {
        std::memmove(line(top), line(top + n), bytes * static_cast<std::size_t>(bottom - top - n + 1));
      } else {
        std::memmove(line(top + n), line(top), bytes * static_cast<std::size_t>(bottom - top - n + 1));
      }
      break;
    }
    case 2: {  // a block in a colour
      int column = next(70), width = 1 + next(30), height = 1 + next(5);
      uint8_t attr = kAttrs[next(12)];
      for (int r = row; r < std::min(kScreenRows, row + height); ++r)
        for (int c = column; c < std::min(kScreenColumns, column + width); ++c) cell(c, r)[1] = attr;
      break;
    }
    case 3: {  // a run of blanks
      int column = next(70), width = 1 + next(40);
      uint8_t attr = kAttrs[next(12)];
      for (int c = column; c < std::min(kScreenColumns, column + width); ++c)
        cell(c, row)[0] = ' ', cell(c, row)[1] = attr;
      break;
    }
    default: {  // a few cells
      for (int k = 0; k < 1 + next(6); ++k) {
        uint8_t* c = cell(next(kScreenColumns), next(kScreenRows));
        c[0] = next(4) == 0 ? static_cast<uint8_t>(next(256)) : kGlyphs[next(12)];
        c[1] = next(3) == 0 ? static_cast<uint8_t>(next(256)) : kAttrs[next(12)];
      }
      break;
    }
  }
}

// A frame: the borders of a text window in one colour and text in it.
void DrawFrame(uint8_t* m) {
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      uint8_t* c = m + (row * kScreenColumns + column) * 2;
      bool edge = column == 0 || column == kScreenColumns - 1;
      c[0] = edge ? 0xB3 : (row * 7 + column) % 11 < 6 ? static_cast<uint8_t>('a' + (row + column) % 26) : ' ';
      c[1] = row == 0 || row == kScreenRows - 1 ? 0x71 : 0x17;
    }
}

TEST(Renderer, RandomChangesShowAsTheScreenMemoryOnEveryTerminal) {
  for (const Variant& v : kVariants) {
    for (auto [columns, rows] : {std::pair{80, 25}, std::pair{100, 30}}) {
      for (bool mono : {false, true}) {
        RendererCheck check(v, columns, rows);
        if (!check.ok()) continue;
        SCOPED_TRACE(std::string(v.name) + " " + std::to_string(columns) + "x" +
                     std::to_string(rows) + (mono ? " mono" : ""));
        DrawFrame(check.cells());
        check.Show(mono);
        ASSERT_EQ(check.Differences(mono), "");
        uint32_t seed = 12345u + static_cast<uint32_t>(columns);
        for (int step = 0; step < 400; ++step) {
          int changes = 1 + static_cast<int>(seed % 3);
          for (int k = 0; k < changes; ++k) RandomChange(check.cells(), seed);
          std::string sent = check.Show(mono, 1 + static_cast<int>(seed % 80), 1 + static_cast<int>(seed % 25));
          std::string why = check.Differences(mono);
          ASSERT_EQ(why, "") << "after step " << step << ", which sent " << ::testing::PrintToString(sent);
          ASSERT_EQ(check.Beyond(columns, rows), "") << "after step " << step;
        }
        EXPECT_EQ(check.Show(mono, 1 + static_cast<int>(seed % 80), 1 + static_cast<int>(seed % 25)), "")
            << "nothing changed, nothing sent";
      }
    }
  }
}

// A framed window's text scrolled down and up, and a window holding only a
// page's end (a line of underscores over blank rows) scrolled by one, twice:
// the region is set for the first scroll and left set for the next, and the
// screen matches on every terminal.
TEST(Renderer, ScrolledWindowShowsAsTheScreenMemory) {
  struct Case {
    const char* name;
    int k;  // rows moved down, up when negative
    bool pageEnd;
  };
  const Case kCases[] = {{"down one", 1, false}, {"up two", -2, false}, {"page end down one", 1, true},
                         {"down three", 3, false}, {"up one", -1, false}};
  constexpr int kTop = 5, kBottom = 22;  // the window's rows, from 0
  for (const Variant& v : kVariants) {
    for (auto [columns, rows] : {std::pair{80, 25}, std::pair{100, 30}}) {
      for (const Case& c : kCases) {
        RendererCheck check(v, columns, rows);
        if (!check.ok()) continue;
        SCOPED_TRACE(std::string(v.name) + " " + std::to_string(columns) + " " + c.name);
        uint8_t* m = check.cells();
        auto cell = [&](int column, int row) { return m + (row * kScreenColumns + column) * 2; };
        DrawFrame(m);
        if (c.pageEnd)
          for (int r = kTop; r <= kBottom; ++r)
            for (int col = 1; col < kScreenColumns - 1; ++col)
              *cell(col, r) = r == kTop && col >= 4 && col < 73 ? '_' : ' ';
        std::string drawn = check.Show(false, 5, kTop + 1);
        ASSERT_EQ(check.Differences(), "") << ::testing::PrintToString(drawn);
        std::size_t line = kScreenColumns * 2;
        int n = c.k > 0 ? c.k : -c.k;
        int span = kBottom - kTop + 1 - n;
        int from = c.k > 0 ? kTop : kTop + n, to = c.k > 0 ? kTop + n : kTop;
        int first = c.k > 0 ? kTop : kBottom - n + 1;
        bool regionSet = false;
        // Twice: the second scroll finds the region still set.
        for (int time = 0; time < 2; ++time) {
          std::memmove(cell(0, to), cell(0, from), line * static_cast<std::size_t>(span));
          for (int r = first; r < first + n; ++r)
            for (int col = 1; col < kScreenColumns - 1; ++col)
              *cell(col, r) = col >= 4 && col < 44 ? static_cast<uint8_t>('a' + (r + col + time) % 26) : ' ';
          std::string out = check.Show(false, 5, first + 1);
          EXPECT_EQ(check.Differences(), "") << "scroll " << time << ": " << ::testing::PrintToString(out);
          EXPECT_EQ(check.Beyond(columns, rows), "");
          if (std::string(v.name) == "xterm-256color" && columns == 80) {
            std::string region = "\x1b[" + std::to_string(kTop + 1) + ";" + std::to_string(kBottom + 1) + "r";
            std::size_t set = out.find(region);
            regionSet = regionSet || set != std::string::npos;
            std::string text{static_cast<char>(cell(4, first)[0]), static_cast<char>(cell(5, first)[0])};
            // (A page's end over blank rows may be drawn shorter without.)
            if (!c.pageEnd) {
              EXPECT_EQ(set == std::string::npos, time == 1) << "the region set once: " << out;
            }
            EXPECT_EQ(out.find("\x1b[r"), std::string::npos) << "and left set: " << out;
            EXPECT_EQ(out.find("\x1b[1;25r"), std::string::npos) << "and left set: " << out;
            EXPECT_NE(out.find(text), std::string::npos) << "the row scrolled in drawn: " << out;
          }
        }
        // The cursor taken above the window takes the region away.
        std::string away = check.Show(false, 5, kTop);
        EXPECT_EQ(check.Differences(), "");
        if (regionSet) {
          EXPECT_NE(away.find("\x1b[r"), std::string::npos) << away;
        }
      }
    }
  }
}

// After a stop the terminal was handed back with its cursor shown: going
// on, a screen that hides the cursor hides it again.
TEST(Renderer, AForgottenTerminalHasItsCursorSetAgain) {
  RendererCheck check(kVariants[0], kScreenColumns, kScreenRows);
  ASSERT_TRUE(check.ok());
  DrawFrame(check.cells());
  check.Show(false, 0, 0);  // a cursor off the screen is hidden
  ASSERT_FALSE(check.CursorVisible());
  check.Feed("\x1b[?25h");  // as the hand-back leaves it
  check.Forget();
  check.Show(false, 0, 0);
  EXPECT_FALSE(check.CursorVisible());
  EXPECT_EQ(check.Differences(), "");
}

// Runs of one ASCII glyph are sent once and repeated (REP) where the
// terminal has it, wherever they end: one before the last column (after
// which libvterm wraps at the next character) with the border there
// changed too, in it, and before the border. Others are written out (tmux
// repeats only a character of one byte).
TEST(Renderer, RepeatedGlyphsShowAsTheScreenMemory) {
  struct Run {
    int column, length;  // 1-based first column
    uint8_t glyph;
    bool repeated;
  };
  const Run kRuns[] = {{5, 69, '_', true},   {60, 19, '_', true},    {61, 20, 'x', true},
                       {2, 78, '=', true},   {70, 10, 'x', true},    {2, 78, 0xCD, false}};
  for (const Variant& v : kVariants) {
    RendererCheck check(v, kScreenColumns, kScreenRows);
    if (!check.ok()) continue;
    SCOPED_TRACE(v.name);
    uint8_t* m = check.cells();
    DrawFrame(m);
    check.Show();
    for (int k = 0; k < static_cast<int>(std::size(kRuns)); ++k) {
      const Run& r = kRuns[k];
      int row = 3 + k;
      for (int c = r.column; c < r.column + r.length; ++c) {
        m[((row - 1) * kScreenColumns + c - 1) * 2] = r.glyph;
        m[((row - 1) * kScreenColumns + c - 1) * 2 + 1] = 0x1E;
      }
      m[(row * kScreenColumns - 1) * 2] = r.column + r.length <= kScreenColumns ? 0xBA : r.glyph;
      std::string out = check.Show(false, 1, row + 1);
      EXPECT_EQ(check.Differences(), "") << "run " << k << ": " << ::testing::PrintToString(out);
      if (std::string(v.name) == "xterm-256color") {
        EXPECT_EQ(out.find("\x1b[" + std::to_string(r.length - 2) + "b") != std::string::npos ||
                      out.find("\x1b[" + std::to_string(r.length - 1) + "b") != std::string::npos,
                  r.repeated)
            << "run " << k << ": " << ::testing::PrintToString(out);
      }
    }
  }
}

// The real program's screens (typing, scrolling, the exercise view, the
// menu, dialogs, a resize), each as the program shows it, rendered on each
// terminal description.
TEST(Renderer, TheProgramsScreensShowAsTheScreenMemory) {
  for (const Variant& v : kVariants) {
    RendererCheck check(v, kScreenColumns, kScreenRows);
    if (!check.ok()) continue;
    SCOPED_TRACE(v.name);
    HostFolder folder;
    for (const char* name : {"FABLE.LXO", "FABLE.LXX", "LACUNEX.CFG"}) {
      std::ifstream in(std::string(LACUNIER_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
      folder.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Script s;
    s.Key(' ').Type("FABLE").Enter();
    s.Type("Il pleut sur la ville. ");
    for (int k = 0; k < 20; ++k) s.Ext(scan::Down);
    s.Ext(scan::End).Type(" Fin du vers.").Key(8).Key(8);
    for (int k = 0; k < 20; ++k) s.Ext(scan::Up);
    s.Ext(scan::Right).Ext(scan::Right).Ext(scan::Del).Ext(scan::Del).Type("xy");
    s.Ext(scan::PgDn).Ext(scan::PgDn).Ext(scan::PgUp).Ext(scan::CtrlEnd).Ext(scan::CtrlHome);
    s.Ext(scan::F3).Enter().Ext(scan::CtrlRight).Enter().Ext(scan::F4).Ext(scan::F4);
    s.Ext(scan::F1).Esc().Ext(scan::F3);
    s.Esc().Ext(scan::F2).Esc().Esc().Key('n').Esc().Esc().Key('o').Esc();
    std::string failure;
    int shown = 0;
    RunOptions o;
    o.drive = folder.path();
    o.onShow = [&] {
      if (!failure.empty()) return;
      if (++shown == 60) check.Resize(100, 30);
      Display d = CurrentDisplay();
      check.ShowDisplay(d);
      failure = check.Differences(d.monochrome);
      if (failure.empty()) failure = check.Beyond(shown >= 60 ? 100 : 80, shown >= 60 ? 30 : 25);
      if (!failure.empty()) failure += " at screen " + std::to_string(shown);
    };
    RunScripted(s, [] { RunLacunier(); }, o);
    EXPECT_EQ(failure, "");
    EXPECT_GT(shown, 100);
  }
}

// ---- The ways out, each in a child process ------------------------------------

int gReportFd = -1;
void ReportSaved() {
  ssize_t ignored = write(gReportFd, "saved", 5);
  (void)ignored;
}

struct ChildRun {
  int status = 0;
  std::string report;  // what the hangup handler wrote
  std::string output;  // what the terminal received
};

// Runs the program on the pty in a child process (with the signal handling
// on), does poke to it once the terminal is taken, and collects the end.
// controlling: the pty becomes the child's controlling terminal, so that
// the kernel sends it SIGWINCH.
template <typename Program, typename Poke>
ChildRun RunChild(Pty& pty, Program program, Poke poke, bool controlling = false) {
  ChildRun r;
  int report[2];
  if (pipe(report) != 0) return r;
  pty.PauseReading();
  pid_t pid = fork();
  if (pid == 0) {
    close(pty.master());  // only the parent holds the terminal's other side
    close(report[0]);
    gReportFd = report[1];
    if (controlling && (setsid() < 0 || ioctl(pty.slave(), TIOCSCTTY, 0) != 0)) _exit(92);
    ResetConsole();
    static TerminalBackend backend;
    TerminalOptions o;
    o.inputFd = o.outputFd = pty.slave();
    o.term = "xterm-256color";
    std::string error;
    if (!backend.Start(o, &error)) _exit(90);
    InstallBackend(&backend);
    SetHangupHandler(ReportSaved);
    program();
    _exit(91);
  }
  pty.ResumeReading();
  close(report[1]);
  std::string start = pty.Take();
  for (int k = 0; k < 200 && start.find("\x1b[>1u") == std::string::npos; ++k) {
    usleep(10000);
    start += pty.Take();
  }
  poke(pid);
  waitpid(pid, &r.status, 0);
  char buffer[64];
  ssize_t n;
  while ((n = read(report[0], buffer, sizeof buffer)) > 0) r.report.append(buffer, n);
  close(report[0]);
  if (pty.master() >= 0) start += pty.Take();
  // What came after the modes were set.
  r.output = start.substr(std::min(start.find("\x1b[>1u"), start.size()));
  return r;
}

void WaitForKeys() {
  for (;;) ReadKey();
}

void ExpectTerminalPutBack(const ChildRun& r, Pty& pty) {
  EXPECT_NE(r.output.find("\x1b[?1002l"), std::string::npos) << "mouse reports off";
  EXPECT_NE(r.output.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
  EXPECT_NE(r.output.find("\x1b[?1049l"), std::string::npos) << "normal screen";
  termios t{};
  ASSERT_EQ(tcgetattr(pty.slave(), &t), 0);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "cooked mode";
}

TEST(TerminalStop, SigtermSavesAndPutsTheTerminalBack) {
  Pty pty(kScreenColumns, kScreenRows);
  ChildRun r = RunChild(pty, WaitForKeys, [](pid_t pid) { kill(pid, SIGTERM); });
  ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
  EXPECT_EQ(WEXITSTATUS(r.status), 0) << "the program always ends with 0";
  EXPECT_EQ(r.report, "saved");
  ExpectTerminalPutBack(r, pty);
}

// A program that waits with its screen unchanged does not look at the
// terminal's size; the resize signal must still bring the whole screen back.
TEST(TerminalResize, SignalRepaintsAnUnchangedScreen) {
  Pty pty(kScreenColumns, kScreenRows);
  std::string afterResize;
  ChildRun r = RunChild(
      pty,
      [] {
        WriteText("Bonjour");
        WaitForKeys();
      },
      [&](pid_t pid) {
        usleep(200000);  // the program is well into its waiting
        pty.Take();
        pty.Resize(100, 30);
        for (int k = 0; k < 200 && afterResize.find("Bonjour") == std::string::npos; ++k) {
          usleep(10000);
          afterResize += pty.Take();
        }
        kill(pid, SIGTERM);
      },
      true);
  ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_NE(afterResize.find("Bonjour"), std::string::npos) << "repainted after the resize";
}

TEST(TerminalStop, TerminalGoneSavesAndEnds) {
  Pty pty(kScreenColumns, kScreenRows);
  ChildRun r = RunChild(pty, WaitForKeys, [&](pid_t) { pty.HangUp(); });
  ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_EQ(r.report, "saved");
}

TEST(TerminalStop, FatalSignalPutsTheTerminalBack) {
  Pty pty(kScreenColumns, kScreenRows);
  ChildRun r = RunChild(
      pty,
      [] {
        Delay(1);
        raise(SIGSEGV);
      },
      [](pid_t) {});
  ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
  EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
  EXPECT_EQ(r.report, "") << "no saving from a crash";
  ExpectTerminalPutBack(r, pty);
}

TEST(TerminalStop, OrderlyExitPutsTheTerminalBack) {
  Pty pty(kScreenColumns, kScreenRows);
  ChildRun r = RunChild(pty, [] { ExitProgram(0); }, [](pid_t) {});
  ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_EQ(r.report, "");
  ExpectTerminalPutBack(r, pty);
}

}  // namespace

#else

TEST(TerminalRender, NeedsLibvterm) { GTEST_SKIP() << "built without libvterm"; }

#endif
