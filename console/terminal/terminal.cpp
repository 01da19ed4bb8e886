// The terminal back end. Output goes through ncursesw, which knows the
// terminal from its TERM and sends only what changed; input is read from the
// terminal's descriptor with poll() and decoded by our own KeyDecoder, because
// ncurses' key and mouse layers cannot report Shift+Enter and lose drags.
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/terminal/keydecoder.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

namespace {

// ---- What signal handlers may touch ---------------------------------------------

// The bytes that put the terminal back, written by the fatal-signal handler
// with write(2) alone; filled when the terminal is taken.
char gEmergency[1024];
std::size_t gEmergencyLength = 0;
int gEmergencyFd = -1;
struct termios gSavedTermios;
bool gHaveSavedTermios = false;

volatile sig_atomic_t gStopSignal = 0;  // SIGTERM, SIGHUP or SIGINT arrived
volatile sig_atomic_t gResized = 0;
int gWakePipe[2] = {-1, -1};  // a signal wakes the poll() through it

void WakeUp() {
  if (gWakePipe[1] >= 0) {
    int saved = errno;
    ssize_t ignored = write(gWakePipe[1], "!", 1);
    (void)ignored;
    errno = saved;
  }
}

void OnStopSignal(int sig) {
  if (gStopSignal == 0) gStopSignal = sig;
  WakeUp();
}

void OnResize(int) {
  gResized = 1;
  WakeUp();
}

void OnFatalSignal(int sig) {
  if (gEmergencyFd >= 0) {
    ssize_t ignored = write(gEmergencyFd, gEmergency, gEmergencyLength);
    (void)ignored;
    if (gHaveSavedTermios) tcsetattr(gEmergencyFd, TCSANOW, &gSavedTermios);
  }
  // The handler was installed with SA_RESETHAND: the signal, raised again or
  // met again when the faulting instruction restarts, now does its default.
  raise(sig);
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// ---- Small helpers -----------------------------------------------------------------

uint64_t MonotonicMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec / 1000000);
}

bool IsUtf8Locale() {
  const char* set = nl_langinfo(CODESET);
  return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Drives the terminal in UTF-8: the user's locale when it is UTF-8, else the
// first UTF-8 locale this system has. Only the character type is changed:
// nothing else in the program depends on the locale.
bool ChooseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") && IsUtf8Locale()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8",
                           "de_DE.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) && IsUtf8Locale()) return true;
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}

// A terminfo string, or empty when the terminal has none.
std::string Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// A terminfo string without its padding ($<5>), for writing as it stands.
std::string WithoutPadding(std::string s) {
  for (std::size_t at; (at = s.find("$<")) != std::string::npos;) {
    std::size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

bool EnvironmentSaysNo(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  std::string_view s = v;
  return s == "0" || s == "off" || s == "non" || s == "no" || s == "false";
}

// The terminal's colour numbers of the eight text-mode colours: the text
// mode counts blue, green, red; ANSI red, green, blue.
constexpr short kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a text colour on a background, for a terminal of n
// (16 or 8) colours: background * n + text colour. With 16 colours pair 0 is
// the terminal's default and black on black is never drawn (it is blanked in
// grey on black). With 8 the terminal may have only 64 pairs and dark grey on
// black (bold black) needs black on black: that takes pair 7, and grey on
// black takes pair 0, ncurses' own grey on black.
short ColourPair(int n, int fg, int bg) {
  int p = bg * n + fg;
  if (n == 8 && p == 7) return 0;
  if (n == 8 && p == 0) return 7;
  return static_cast<short>(p);
}

// Without UTF-8: ASCII look-alikes and the terminal's line drawing.
chtype AsciiGlyph(uint8_t b) {
  static const char kLow[] = " @@vd+^.oOoMFdd*><|!Pg-|^v><L-^v";
  static const char kHigh[] =
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--42!<>";  // 80h-AFh
  static const char kGreek[] = "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // E0h-FFh
  static_assert(sizeof kLow == 33 && sizeof kHigh == 49 && sizeof kGreek == 33);
  if (b >= 0x20 && b < 0x7F) return b;
  if (b == 0x7F) return '^';
  if (b < 0x20) {
    switch (b) {
      case 0x04: return ACS_DIAMOND;
      case 0x10: case 0x1A: return ACS_RARROW;
      case 0x11: case 0x1B: return ACS_LARROW;
      case 0x18: case 0x1E: return ACS_UARROW;
      case 0x19: case 0x1F: return ACS_DARROW;
      default: return static_cast<unsigned char>(kLow[b]);
    }
  }
  if (b < 0xB0) return static_cast<unsigned char>(kHigh[b - 0x80]);
  if (b >= 0xE0) {
    switch (b) {
      case 0xF1: return ACS_PLMINUS;
      case 0xF2: return ACS_GEQUAL;
      case 0xF3: return ACS_LEQUAL;
      case 0xF8: return ACS_DEGREE;
      case 0xF9: case 0xFA: return ACS_BULLET;
      case 0xFE: return ACS_BLOCK;
      default: return static_cast<unsigned char>(kGreek[b - 0xE0]);
    }
  }
  // Shades, blocks and the box-drawing characters, double lines as single.
  switch (b) {
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return ACS_RTEE;
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return ACS_LTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xB7: case 0xB8: case 0xBB: case 0xBF: return ACS_URCORNER;
    case 0xBC: case 0xBD: case 0xBE: case 0xD9: return ACS_LRCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xC9: case 0xD5: case 0xD6: case 0xDA: return ACS_ULCORNER;
    default: return '#';
  }
}

constexpr const char kSmallNotice[] = "Agrandissez la fenêtre : 80 x 25 au moins";
constexpr const char kSmallNoticeAscii[] = "Agrandissez la fenetre : 80 x 25 au moins";

// The terminal's size from the kernel; 0 x 0 when it cannot say.
void KernelSize(int fd, int& rows, int& columns) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    columns = ws.ws_col;
  } else {
    rows = columns = 0;
  }
}

TerminalBackend* gActive = nullptr;

// Bytes for the terminal that ncurses does not send itself (modes, cursor
// shape). ncurses' own output is flushed first, so that the order holds.
void WriteRaw(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// ---- State --------------------------------------------------------------------------

struct TerminalBackend::State {
  TerminalOptions options;
  int in = -1;
  int out = -1;
  bool ownsTty = false;
  FILE* inFile = nullptr;
  FILE* outFile = nullptr;
  SCREEN* screen = nullptr;
  bool started = false;

  bool utf8 = true;
  enum class Colours : uint8_t { None, Eight, Sixteen } colours = Colours::None;
  bool mouse = false;
  std::string cursorShape;  // the Ss capability (DECSCUSR), or empty
  std::string modesOff;     // the keyboard, paste and mouse modes put back

  // SIGWINCH tells of every resize: our handler is in and the terminal is
  // the process's controlling terminal. Otherwise every update asks the
  // kernel for the size.
  bool resizeSignalled = false;

  KeyDecoder decoder;
  std::vector<InputEvent> events;
  uint8_t droppedButtons = 0;  // presses beyond the screen, until released

  std::array<uint8_t, kScreenBytes> shadow{};
  bool shadowValid = false;
  bool shadowMono = false;
  bool tooSmall = false;
  int shownVisibility = -1;
  int shownShape = -1;
  int shownCursorColumn = 0;  // 0: the cursor is not shown
  int shownCursorRow = 0;
  uint64_t lastPresentMs = 0;

  std::vector<struct sigaction> savedActions;
  bool hangingUp = false;
  int hangupSignal = 0;
};

TerminalBackend::TerminalBackend() : s_(std::make_unique<State>()) {}

TerminalBackend::~TerminalBackend() { Stop(); }

// ---- Start and stop ----------------------------------------------------------------

namespace {

void InstallSignals(std::vector<struct sigaction>& saved) {
  saved.clear();
  if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;

  // Room for the fatal handler even when the stack itself overflowed.
  static std::vector<char> altStack(64 * 1024);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  sigaltstack(&ss, nullptr);

  auto install = [&](int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    struct sigaction old{};
    sigaction(sig, &sa, &old);
    saved.push_back(old);
  };
  for (int sig : kStopSignals) install(sig, OnStopSignal, 0);
  install(SIGWINCH, OnResize, SA_RESTART);
  for (int sig : kFatalSignals) install(sig, OnFatalSignal, SA_RESETHAND | SA_ONSTACK);
  install(SIGPIPE, SIG_IGN, 0);  // a terminal gone is seen by read(), not by a signal
}

void RestoreSignals(std::vector<struct sigaction>& saved) {
  if (saved.empty()) return;
  std::size_t k = 0;
  for (int sig : kStopSignals) sigaction(sig, &saved[k++], nullptr);
  sigaction(SIGWINCH, &saved[k++], nullptr);
  for (int sig : kFatalSignals) sigaction(sig, &saved[k++], nullptr);
  sigaction(SIGPIPE, &saved[k++], nullptr);
  saved.clear();
  for (int& fd : gWakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

bool TerminalBackend::Start(const TerminalOptions& options, std::string* error) {
  State& s = *s_;
  if (s.started) return true;
  auto fail = [&](const char* why) {
    if (error) *error = why;
    if (s.ownsTty && s.in >= 0) close(s.in);
    s.in = s.out = -1;
    s.ownsTty = false;
    return false;
  };
  s.options = options;

  if (options.inputFd >= 0 && options.outputFd >= 0) {
    s.in = options.inputFd;
    s.out = options.outputFd;
  } else {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      s.in = s.out = fd;
      s.ownsTty = true;
    } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      s.in = STDIN_FILENO;
      s.out = STDOUT_FILENO;
    } else {
      return fail("pas de terminal : lancez le programme dans un terminal");
    }
  }
  if (!isatty(s.in)) return fail("l'entrée n'est pas un terminal");

  std::string term = options.term;
  if (term.empty() && std::getenv("TERM")) term = std::getenv("TERM");
  if (term.empty() || term == "dumb") {
    return fail("terminal inconnu ou trop simple (variable TERM)");
  }

  if (options.ascii) {
    std::setlocale(LC_CTYPE, "C");
    s.utf8 = false;
  } else {
    s.utf8 = ChooseUtf8Locale();
  }

  tcgetattr(s.in, &gSavedTermios);
  gHaveSavedTermios = true;
  // Handlers go in before ncurses starts, so that it leaves these signals to us.
  if (options.handleSignals) InstallSignals(s.savedActions);
  s.resizeSignalled = options.handleSignals && tcgetsid(s.in) == getsid(0);

  int dupIn = dup(s.in);
  int dupOut = dup(s.out);
  s.inFile = dupIn >= 0 ? fdopen(dupIn, "r") : nullptr;
  s.outFile = dupOut >= 0 ? fdopen(dupOut, "w") : nullptr;
  if (s.inFile && s.outFile) {
    s.screen = newterm(term.c_str(), s.outFile, s.inFile);
    // A terminal this system has no description of: most terminals today
    // understand xterm's.
    if (s.screen == nullptr) s.screen = newterm("xterm-256color", s.outFile, s.inFile);
  }
  if (s.screen == nullptr) {
    if (s.inFile) fclose(s.inFile);
    if (s.outFile) fclose(s.outFile);
    s.inFile = s.outFile = nullptr;
    RestoreSignals(s.savedActions);
    gHaveSavedTermios = false;
    return fail("ce terminal ne peut pas afficher le programme (variable TERM)");
  }
  set_term(s.screen);

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  // We read the terminal ourselves and hold the screen back while keys are
  // queued: ncurses need not look for typed keys at every update (two
  // polls each time) nor cut an update short when it finds some.
  typeahead(-1);
  // Every byte reaches us as typed: no flow control, no CR translation, no
  // eighth bit stripped.
  termios t{};
  if (tcgetattr(s.in, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(s.in, TCSANOW, &t);
    def_prog_mode();
  }

  s.colours = State::Colours::None;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      s.colours = State::Colours::Sixteen;
      // Pair 0 stays the terminal's own colours: the monochrome display and
      // what lies beyond the 80 x 25 cells are shown in them.
      use_default_colors();
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      s.colours = State::Colours::Eight;  // pair 0 is grey on black
    }
    int n = s.colours == State::Colours::Sixteen ? 16 : s.colours == State::Colours::Eight ? 8 : 0;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < n; ++fg)
        if (short pair = ColourPair(n, fg, bg); pair != 0)
          init_pair(pair, static_cast<short>(kAnsiOf[fg & 7] + (fg & 8)), kAnsiOf[bg]);
  }

  // A terminal that is not driven in UTF-8 and has a meta key sends Alt as
  // the eighth bit.
  DecoderOptions decoderOptions;
  decoderOptions.eightBitMeta = !s.utf8 && tigetflag("km") > 0;
  s.decoder = KeyDecoder(decoderOptions);
  std::vector<KeyString> learned;
  for (const auto& k : TerminfoKeys()) {
    std::string bytes = Capability(k.capability);
    if (!bytes.empty()) learned.push_back({bytes, k.key});
  }
  s.decoder.Learn(learned);

  s.cursorShape = Capability("Ss");
  bool linuxConsole = term == "linux" || term.rfind("linux-", 0) == 0;
  s.mouse = options.mouse && !EnvironmentSaysNo("LACUNIER_MOUSE") && !linuxConsole;

  // Modes: mouse button-event tracking in the SGR encoding, bracketed paste,
  // and the two ways of telling Shift+Enter from Enter (xterm's
  // modifyOtherKeys, the kitty protocol's disambiguation). A terminal that
  // knows none of them ignores them; the Linux console is not asked.
  std::string on, off;
  // The keypad in numeric mode (DECKPNM), in case a program before us left
  // it in application mode and terminfo has no rmkx for ncurses to send
  // (linux): the keypad's Enter then sends CR, and ESC O M can only be
  // Konsole's Shift+Enter.
  on += "\x1b>";
  if (s.mouse) {
    on += "\x1b[?1002h\x1b[?1006h";
    off += "\x1b[?1006l\x1b[?1002l";
  }
  on += "\x1b[?2004h";
  off += "\x1b[?2004l";
  if (!linuxConsole) {
    // Alt as an ESC prefix rather than an eighth bit (xterm), the setting
    // saved first and restored at the end.
    on += "\x1b[?1036s\x1b[?1036h\x1b[>4;1m\x1b[>1u";
    off = "\x1b[<u\x1b[>4;0m\x1b[?1036r" + off;
  }
  if (!s.cursorShape.empty()) off += "\x1b[0 q";
  s.modesOff = off;

  // What a fatal signal writes: the modes, then the terminal's own way back
  // to a plain, visible cursor and the normal screen.
  std::string emergency = off + WithoutPadding(Capability("sgr0")) +
                          WithoutPadding(Capability("cnorm")) +
                          WithoutPadding(Capability("rmcup"));
  gEmergencyLength = std::min(emergency.size(), sizeof gEmergency);
  std::memcpy(gEmergency, emergency.data(), gEmergencyLength);
  gEmergencyFd = s.out;

  curs_set(0);
  erase();
  refresh();  // the screen cleared, the alternate screen entered
  WriteRaw(s.out, on);
  gStopSignal = 0;
  gResized = 0;

  s.shadowValid = false;
  s.shownVisibility = 0;
  s.shownShape = -1;
  s.hangingUp = false;
  s.started = true;
  gActive = this;
  Present();
  return true;
}

void TerminalBackend::Stop() {
  State& s = *s_;
  if (!s.started) return;
  s.started = false;
  set_term(s.screen);
  refresh();
  WriteRaw(s.out, s.modesOff);
  curs_set(1);
  attrset(A_NORMAL);
  endwin();  // the normal screen, the cursor, cooked mode as it was
  delscreen(s.screen);
  s.screen = nullptr;
  fclose(s.inFile);
  fclose(s.outFile);
  s.inFile = s.outFile = nullptr;
  if (gHaveSavedTermios) tcsetattr(s.in, TCSANOW, &gSavedTermios);
  gHaveSavedTermios = false;
  gEmergencyFd = -1;
  gEmergencyLength = 0;
  RestoreSignals(s.savedActions);
  if (s.ownsTty) close(s.in);
  s.in = s.out = -1;
  s.ownsTty = false;
  if (gActive == this) gActive = nullptr;
}

// ---- Output -------------------------------------------------------------------------

namespace {

// The cursor the console's state asks for, in the terminal's terms.
struct WantedCursor {
  bool visible;
  int shape;       // DECSCUSR: 2 steady block, 4 steady underline
  int visibility;  // curs_set
};

WantedCursor CursorOf(const Display& d, bool hasShapes) {
  bool visible = d.cursor != CursorShape::Hidden && d.cursorColumn >= 1 &&
                 d.cursorColumn <= kScreenColumns && d.cursorRow >= 1 &&
                 d.cursorRow <= kScreenRows;
  bool block = d.cursor == CursorShape::Block;
  // Without DECSCUSR the block is the terminal's "very visible" cursor.
  return {visible, block ? 2 : 4, !visible ? 0 : (block && !hasShapes) ? 2 : 1};
}

}  // namespace

// True when the terminal shows the display as it stands: same cells, same
// way of showing colours, same cursor.
static bool ShownAlready(const TerminalBackend::State& s, const Display& d, bool mono,
                         const WantedCursor& c) {
  return s.shadowValid && mono == s.shadowMono &&
         std::memcmp(s.shadow.data(), d.cells, kScreenBytes) == 0 &&
         c.visibility == s.shownVisibility &&
         (c.visible ? d.cursorColumn : 0) == s.shownCursorColumn &&
         (c.visible ? d.cursorRow : 0) == s.shownCursorRow &&
         (!c.visible || s.cursorShape.empty() || c.shape == s.shownShape);
}

void TerminalBackend::Present() {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  // A program waiting for a key asks again and again: when nothing changed
  // there is nothing to do at all, not even a look at the terminal's size
  // when SIGWINCH tells of a resize.
  if (s.resizeSignalled && !gResized && s.shadowValid) {
    Display d = CurrentDisplay();
    bool mono = d.monochrome || s.colours == State::Colours::None;
    if (s.tooSmall || ShownAlready(s, d, mono, CursorOf(d, !s.cursorShape.empty()))) {
      s.lastPresentMs = MonotonicMs();
      return;
    }
  }
  set_term(s.screen);

  int rows, columns;
  KernelSize(s.out, rows, columns);
  if (rows > 0 && (rows != LINES || columns != COLS)) {
    resizeterm(rows, columns);
    s.shadowValid = false;
  }
  if (gResized) {
    gResized = 0;
    s.shadowValid = false;
  }
  if (!s.shadowValid) {
    // The terminal may have reflowed or lost what it showed: start afresh.
    erase();
    clearok(curscr, TRUE);
  }

  bool small = LINES < kScreenRows || COLS < kScreenColumns;
  if (small) {
    if (!s.tooSmall || !s.shadowValid) {
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, s.utf8 ? kSmallNotice : kSmallNoticeAscii, COLS);
      s.tooSmall = true;
      s.shadowValid = true;
      leaveok(stdscr, TRUE);
      curs_set(0);
      s.shownVisibility = 0;
      refresh();
    }
    s.lastPresentMs = MonotonicMs();
    return;
  }
  if (s.tooSmall) {
    s.tooSmall = false;
    s.shadowValid = false;
    erase();
  }

  Display d = CurrentDisplay();
  bool mono = d.monochrome || s.colours == State::Colours::None;
  bool all = !s.shadowValid || mono != s.shadowMono;
  const WantedCursor cursor = CursorOf(d, !s.cursorShape.empty());
  const bool visible = cursor.visible;
  const int shape = cursor.shape;
  const int visibility = cursor.visibility;
  if (ShownAlready(s, d, mono, cursor)) {
    s.lastPresentMs = MonotonicMs();
    return;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      int k = (row * kScreenColumns + column) * 2;
      uint8_t ch = d.cells[k];
      uint8_t attr = d.cells[k + 1];
      if (!all && s.shadow[k] == ch && s.shadow[k + 1] == attr) continue;

      attr_t a = A_NORMAL;
      short pair = 0;
      int fg = attr & 0x0F;
      int bg = (attr >> 4) & 0x07;
      if (mono) {
        // As a monochrome adapter shows it: black on black hidden, black on
        // grey reversed, blue underlined, the intensity bit bright.
        if ((fg & 7) == 0 && bg == 0) {
          ch = ' ';
        } else if ((fg & 7) == 0 && bg == 7) {
          a |= A_REVERSE;
        } else if ((fg & 7) == 1) {
          a |= A_UNDERLINE;
        }
        if (fg & 8) a |= A_BOLD;
      } else {
        // Black on black shows nothing but its background.
        if (bg == 0 && fg == 0) {
          ch = ' ';
          fg = 7;
        }
        int n = s.colours == State::Colours::Sixteen ? 16 : 8;
        if (n == 8 && (fg & 8)) a |= A_BOLD;
        if (n == 8) fg &= 7;
        pair = ColourPair(n, fg, bg);
      }
      if (attr & 0x80) a |= A_BLINK;

      if (s.utf8) {
        wchar_t w[2] = {static_cast<wchar_t>(Cp437Glyph(ch)), 0};
        cchar_t cc;
        setcchar(&cc, w, a, pair, nullptr);
        mvadd_wch(row, column, &cc);
      } else {
        mvaddch(row, column, AsciiGlyph(ch) | a | COLOR_PAIR(pair));
      }
    }
  }
  std::memcpy(s.shadow.data(), d.cells, kScreenBytes);
  s.shadowMono = mono;
  s.shadowValid = true;

  // The cursor: shown where the console's is, underline or block.
  if (visibility != s.shownVisibility) {
    curs_set(visibility);
    s.shownVisibility = visibility;
  }
  if (visible) {
    leaveok(stdscr, FALSE);
    move(d.cursorRow - 1, d.cursorColumn - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  refresh();
  s.shownCursorColumn = visible ? d.cursorColumn : 0;
  s.shownCursorRow = visible ? d.cursorRow : 0;
  if (visible && !s.cursorShape.empty() && shape != s.shownShape) {
    WriteRaw(s.out, tiparm(s.cursorShape.c_str(), shape));
    s.shownShape = shape;
  }
  s.lastPresentMs = MonotonicMs();
}

void TerminalBackend::Bell() {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  set_term(s.screen);
  beep();
  refresh();
}

bool TerminalBackend::MouseAvailable() { return s_->started && s_->mouse; }

// ---- Input and waiting -------------------------------------------------------------

namespace {

// Hands the events to the console. A press beyond the 80 x 25 screen (in a
// larger terminal) is not a click on the screen: it is dropped with the drag
// and release of its button, so that it never lands, clamped, on a label at
// the screen's edge.
void Deliver(std::vector<InputEvent>& events, uint8_t& droppedButtons) {
  for (const auto& e : events) {
    if (e.kind == InputEvent::Kind::Key) {
      PushKey(e.key);
      continue;
    }
    auto bit = static_cast<uint8_t>(1u << (e.mouse.button & 3));
    bool outside = e.mouse.column > kScreenColumns || e.mouse.row > kScreenRows;
    switch (e.mouse.action) {
      case MouseAction::Press:
        if (outside) {
          droppedButtons |= bit;
          continue;
        }
        droppedButtons &= static_cast<uint8_t>(~bit);
        break;
      case MouseAction::Release:
        if (droppedButtons & bit) {
          droppedButtons &= static_cast<uint8_t>(~bit);
          continue;
        }
        break;
      case MouseAction::Move:
        if (droppedButtons & bit) continue;
        break;
    }
    PushMouse(e.mouse);
  }
  events.clear();
}

}  // namespace

// Waits at most waitMs for the terminal, reads what it sent and delivers the
// keys and clicks; with untilInput, returns as soon as something was
// delivered. Ends the program when a stop signal came or the terminal is gone.
static void WaitForInput(TerminalBackend& backend, TerminalBackend::State& s, int waitMs,
                         bool untilInput) {
  uint64_t start = MonotonicMs();
  uint64_t end = start + static_cast<uint64_t>(waitMs > 0 ? waitMs : 0);
  for (;;) {
    if (gStopSignal) {
      s.hangupSignal = gStopSignal;
      backend.Exit(0);
    }
    uint64_t now = MonotonicMs();
    int timeout = now < end ? static_cast<int>(end - now) : 0;
    if (s.decoder.Pending()) {
      uint64_t due = s.decoder.Deadline();
      timeout = std::min(timeout, due > now ? static_cast<int>(due - now) : 0);
    }
    pollfd fds[2] = {{s.in, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
    int n = poll(fds, gWakePipe[0] >= 0 ? 2 : 1, timeout);
    now = MonotonicMs();
    if (n > 0 && gWakePipe[0] >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(gWakePipe[0], drain, sizeof drain) > 0) {
      }
      if (gResized) backend.Present();
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      // Everything that is there now, so that a long paste is taken in at
      // once rather than a read per key.
      char buffer[4096];
      for (int reads = 0; reads < 64; ++reads) {
        ssize_t got = read(s.in, buffer, sizeof buffer);
        if (got > 0) {
          s.decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), now, s.events);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          s.hangupSignal = SIGHUP;  // the terminal is gone
          backend.Exit(0);
        }
        pollfd more = {s.in, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0 || !(more.revents & POLLIN)) break;
      }
    }
    s.decoder.Expire(now, s.events);
    bool delivered = !s.events.empty();
    Deliver(s.events, s.droppedButtons);
    if ((delivered && untilInput) || now >= end) return;
  }
}

void TerminalBackend::Poll(int waitMs) {
  State& s = *s_;
  if (!s.started) return;
  if (s.hangingUp) {
    // The hangup handler waits for input that will never come: end now.
    if (waitMs > 0) {
      Stop();
      std::_Exit(0);
    }
    return;
  }
  // While keys are still queued the program is catching up (a paste):
  // showing every intermediate screen would only make it lag.
  if (InputIdle() || MonotonicMs() - s.lastPresentMs >= 50) Present();
  WaitForInput(*this, s, waitMs, true);
}

void TerminalBackend::Sleep(int ms) {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  Present();
  WaitForInput(*this, s, ms, false);
}

uint64_t TerminalBackend::Milliseconds() { return MonotonicMs(); }

uint32_t TerminalBackend::TimeSeed() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<uint32_t>(t.tv_sec * 1000003u) ^ static_cast<uint32_t>(t.tv_nsec) ^
         static_cast<uint32_t>(getpid());
}

void TerminalBackend::Exit(int code) {
  State& s = *s_;
  if (s.hangupSignal != 0 && !s.hangingUp && s.started) {
    s.hangingUp = true;
    RunHangupHandler();
  }
  Stop();
  std::exit(code);
}

// ---- Entry --------------------------------------------------------------------------

int RunInTerminal(int argc, char** argv, void (*program)()) {
  SetParams(argc, argv);
  static TerminalBackend backend;
  std::string error;
  if (!backend.Start({}, &error)) {
    std::fprintf(stderr, "lacunier : %s\n", error.c_str());
    return 1;
  }
  InstallBackend(&backend);
  // Whatever way the process ends from here, the terminal is put back.
  std::atexit([] {
    if (gActive) gActive->Stop();
  });
  program();
  backend.Stop();
  InstallBackend(nullptr);
  return 0;
}
