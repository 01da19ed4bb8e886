// The terminal back end. Output goes through our own renderer on the
// terminal's terminfo description (console/terminal/renderer.h), which keeps
// what the terminal shows and sends only what changed; input is read from the
// terminal's descriptor with poll() and decoded by our own KeyDecoder.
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
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/keydecoder.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminfo.h"

namespace {

// ---- What signal handlers may touch ---------------------------------------------

// The bytes that put the terminal back, written by the fatal-signal handler
// with write(2) alone; filled when the terminal is taken.
char gEmergency[1024];
std::size_t gEmergencyLength = 0;
int gEmergencyFd = -1;
struct termios gSavedTermios;
bool gHaveSavedTermios = false;

volatile sig_atomic_t gStopSignal = 0;  // a signal that ends the program arrived
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspend = 0;     // SIGTSTP: stop, the terminal handed back
volatile sig_atomic_t gContinued = 0;   // SIGCONT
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

void OnSuspend(int) {
  gSuspend = 1;
  WakeUp();
}

void OnContinue(int) {
  gContinued = 1;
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

// Every signal whose default would end the program and that can be caught:
// the unsaved work gets its emergency copy and the terminal is put back.
constexpr int kStopSignals[] = {SIGTERM, SIGHUP,   SIGINT,  SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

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

// The user's locale names UTF-8 as its character set (the first of LC_ALL,
// LC_CTYPE and LANG that is set decides, as for setlocale).
bool NamedUtf8Locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(variable);
    if (v == nullptr || *v == 0) continue;
    std::string name;
    for (const char* c = v; *c; ++c) name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  }
  return false;
}

// Drives the terminal in UTF-8: the user's locale when it is UTF-8, else the
// first UTF-8 locale this system has. Nothing in the program depends on the
// locale (our own tables convert): a locale named UTF-8 is taken at its word,
// without loading it; only another one is looked at.
bool ChooseUtf8Locale() {
  if (NamedUtf8Locale()) return true;
  if (std::setlocale(LC_CTYPE, "") && IsUtf8Locale()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8",
                           "de_DE.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) && IsUtf8Locale()) return true;
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}

bool EnvironmentSaysNo(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  std::string_view s = v;
  return s == "0" || s == "off" || s == "non" || s == "no" || s == "false";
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

// Looks in a row that only the queues answer.
constexpr int kUnaskedLooks = 8;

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
  bool started = false;

  TerminalCaps caps;
  Renderer renderer;
  std::string frame;     // the bytes of one update, sent in one write
  bool utf8 = true;
  bool mouse = false;
  std::string modesOn;   // the alternate screen, keyboard, paste and mouse modes
  std::string modesOff;  // ... put back
  struct termios raw{};

  // SIGWINCH tells of every resize: our handler is in and the terminal is
  // the process's controlling terminal. Otherwise every update asks the
  // kernel for the size.
  bool resizeSignalled = false;
  bool tooSmall = false;

  KeyDecoder decoder;
  std::vector<InputEvent> events;
  uint8_t droppedButtons = 0;  // presses beyond the screen, until released
  uint64_t lastPresentMs = 0;
  int owedMs = 0;  // steps taken but not yet waited (Step)
  int unaskedLooks = 0;  // looks (Poll(0)) since the terminal was last polled

  std::vector<struct sigaction> savedActions;
  bool hangingUp = false;
  int hangupSignal = 0;
};

TerminalBackend::TerminalBackend() : s_(std::make_unique<State>()) {}

TerminalBackend::~TerminalBackend() { Stop(); }

// ---- Start and stop ----------------------------------------------------------------

namespace {

struct Handled {
  int sig;
  void (*handler)(int);
  unsigned flags;
};

// The signals taken over while the terminal is ours, in the order their
// previous actions are kept.
std::vector<Handled> HandledSignals() {
  std::vector<Handled> list;
  for (int sig : kStopSignals) list.push_back({sig, OnStopSignal, 0});
  list.push_back({SIGWINCH, OnResize, SA_RESTART});
  list.push_back({SIGTSTP, OnSuspend, SA_RESTART});
  list.push_back({SIGCONT, OnContinue, SA_RESTART});
  for (int sig : kFatalSignals) list.push_back({sig, OnFatalSignal, SA_RESETHAND | SA_ONSTACK});
  // A terminal gone is seen by read(), not by a signal; a file beyond the
  // size limit fails its write (EFBIG) and the save says so.
  list.push_back({SIGPIPE, SIG_IGN, 0});
  list.push_back({SIGXFSZ, SIG_IGN, 0});
  return list;
}

void InstallSignals(std::vector<struct sigaction>& saved) {
  saved.clear();
  if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;

  // Room for the fatal handler even when the stack itself overflowed.
  static std::vector<char> altStack(64 * 1024);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  sigaltstack(&ss, nullptr);

  for (const Handled& h : HandledSignals()) {
    struct sigaction sa{};
    sa.sa_handler = h.handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = static_cast<int>(h.flags);
    struct sigaction old{};
    sigaction(h.sig, &sa, &old);
    saved.push_back(old);
  }
}

void RestoreSignals(std::vector<struct sigaction>& saved) {
  if (saved.empty()) return;
  std::size_t k = 0;
  for (const Handled& h : HandledSignals()) sigaction(h.sig, &saved[k++], nullptr);
  saved.clear();
  for (int& fd : gWakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

namespace {

// The terminal modes the program sets, in the order it sets them; they are
// cleared in the reverse order, so that a mode saved first is restored last.
// A terminal that knows none of them ignores them; the Linux console is not
// asked those it would print.
enum class ModeWhen : uint8_t { Always, Mouse, NotLinuxConsole, CursorShape };
struct TerminalMode {
  const char* set;    // "" when nothing needs setting
  const char* clear;  // "" when nothing needs clearing
  ModeWhen when;
};
constexpr TerminalMode kTerminalModes[] = {
    // The keypad in numeric mode (DECKPNM), in case a program before us left
    // it in application mode: the keypad's Enter then sends CR, and ESC O M
    // can only be Konsole's Shift+Enter.
    {"\x1b>", "", ModeWhen::Always},
    // The cursor shape the program sets (DECSCUSR) given back as the
    // terminal's own.
    {"", "\x1b[0 q", ModeWhen::CursorShape},
    {"\x1b[?2004h", "\x1b[?2004l", ModeWhen::Always},  // bracketed paste
    // Mouse button-event tracking, in the SGR encoding.
    {"\x1b[?1002h", "\x1b[?1002l", ModeWhen::Mouse},
    {"\x1b[?1006h", "\x1b[?1006l", ModeWhen::Mouse},
    // Alt as an ESC prefix rather than an eighth bit (xterm), the setting
    // saved first and restored at the end.
    {"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r", ModeWhen::NotLinuxConsole},
    // The two ways of telling Shift+Enter from Enter: xterm's
    // modifyOtherKeys, the kitty protocol's disambiguation.
    {"\x1b[>4;1m", "\x1b[>4;0m", ModeWhen::NotLinuxConsole},
    {"\x1b[>1u", "\x1b[<u", ModeWhen::NotLinuxConsole},
};

}  // namespace

// The bytes that hand the terminal back: plain colours and the whole
// screen as the scroll region, the modes put back, a visible cursor, the
// normal screen.
static std::string HandBackBytes(TerminalBackend::State& s) {
  std::string out;
  s.renderer.Reset(out);
  out += s.modesOff;
  out += s.caps.cnorm;
  out += s.caps.rmcup;
  return out;
}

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
  // A terminal this system has no description of: most terminals today
  // understand xterm's.
  if (!LoadTerminalCaps(term.c_str(), s.out, s.caps) &&
      !LoadTerminalCaps("xterm-256color", s.out, s.caps)) {
    return fail("ce terminal ne peut pas afficher le programme (variable TERM)");
  }

  if (options.ascii) {
    std::setlocale(LC_CTYPE, "C");
    s.utf8 = false;
  } else {
    s.utf8 = ChooseUtf8Locale();
  }

  tcgetattr(s.in, &gSavedTermios);
  gHaveSavedTermios = true;
  if (options.handleSignals) InstallSignals(s.savedActions);
  s.resizeSignalled = options.handleSignals && tcgetsid(s.in) == getsid(0);

  // Every byte reaches us as typed (no signals from keys, no flow control,
  // no CR translation, no eighth bit stripped) and goes out as we write it.
  s.raw = gSavedTermios;
  s.raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  s.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  s.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  s.raw.c_cflag |= CS8;
  s.raw.c_cc[VMIN] = 1;
  s.raw.c_cc[VTIME] = 0;
  tcsetattr(s.in, TCSANOW, &s.raw);

  s.renderer.Setup(s.caps, s.utf8);

  // A terminal that is not driven in UTF-8 and has a meta key sends Alt as
  // the eighth bit.
  DecoderOptions decoderOptions;
  decoderOptions.eightBitMeta = !s.utf8 && s.caps.metaKey;
  s.decoder = KeyDecoder(decoderOptions);
  std::vector<KeyString> learned;
  for (const auto& k : TerminfoKeys()) {
    std::string bytes = TerminfoString(k.capability);
    if (!bytes.empty()) learned.push_back({bytes, k.key});
  }
  s.decoder.Learn(learned);

  bool linuxConsole = term == "linux" || term.rfind("linux-", 0) == 0;
  s.mouse = options.mouse && !EnvironmentSaysNo("LACUNIER_MOUSE") && !linuxConsole;

  // The alternate screen, then the modes of the table, set in its order
  // and cleared in the reverse one.
  std::string on = s.caps.smcup, off;
  for (const TerminalMode& m : kTerminalModes) {
    const bool wanted = m.when == ModeWhen::Always || (m.when == ModeWhen::Mouse && s.mouse) ||
                        (m.when == ModeWhen::NotLinuxConsole && !linuxConsole) ||
                        (m.when == ModeWhen::CursorShape && !s.caps.cursorShape.empty());
    if (!wanted) continue;
    on += m.set;
    off.insert(0, m.clear);
  }
  s.modesOn = on;
  s.modesOff = off;

  // What a fatal signal writes, prepared now: it cannot be made then.
  const std::string emergency = HandBackBytes(s);
  gEmergencyLength = std::min(emergency.size(), sizeof gEmergency);
  std::memcpy(gEmergency, emergency.data(), gEmergencyLength);
  gEmergencyFd = s.out;

  WriteRaw(s.out, on);
  gStopSignal = 0;
  gResized = 0;
  gSuspend = 0;
  gContinued = 0;

  s.tooSmall = false;
  s.hangingUp = false;
  s.started = true;
  gActive = this;
  int rows, columns;
  KernelSize(s.out, rows, columns);
  s.renderer.Resize(rows > 0 ? rows : kScreenRows, columns > 0 ? columns : kScreenColumns);
  Present();
  return true;
}

// Hands the terminal back as it was (the modes, the normal screen, the
// line discipline).
static void HandBack(TerminalBackend::State& s) {
  WriteRaw(s.out, HandBackBytes(s));
  if (gHaveSavedTermios) tcsetattr(s.in, TCSADRAIN, &gSavedTermios);
}

void TerminalBackend::Stop() {
  State& s = *s_;
  if (!s.started) return;
  // Without an alternate screen what was drawn last stays above the shell's
  // prompt: the screen the program ends on (cleared) must reach it.
  if (s.caps.rmcup.empty() && !s.hangingUp) Present();
  s.started = false;
  HandBack(s);
  gHaveSavedTermios = false;
  gEmergencyFd = -1;
  gEmergencyLength = 0;
  RestoreSignals(s.savedActions);
  if (s.ownsTty) close(s.in);
  s.in = s.out = -1;
  s.ownsTty = false;
  if (gActive == this) gActive = nullptr;
}

// Stopped from outside (SIGTSTP): every mode off and the terminal handed back
// before the process stops; set again and repainted when it goes on.
static void Suspend(TerminalBackend& backend, TerminalBackend::State& s) {
  gSuspend = 0;
  HandBack(s);
  struct sigaction dfl{}, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  // SIGSTOP, not SIGTSTP raised again: a process group that has no parent
  // in its session (a program run by tmux itself) has its SIGTSTP dropped.
  kill(getpid(), SIGSTOP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  tcsetattr(s.in, TCSADRAIN, &s.raw);
  WriteRaw(s.out, s.modesOn);
  gContinued = 0;
  gResized = 1;  // the size may have changed meanwhile; everything is drawn again
  backend.Present();
}

void TerminalBackend::Present() {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  bool resized = gResized;
  gResized = 0;
  // A program waiting for a key asks again and again: no look at the
  // terminal's size when SIGWINCH tells of a resize.
  if (resized || !s.resizeSignalled) {
    int rows, columns;
    KernelSize(s.out, rows, columns);
    if (rows > 0) s.renderer.Resize(rows, columns);
  }
  if (resized) s.renderer.Forget();
  s.frame.clear();
  if (s.renderer.rows() < kScreenRows || s.renderer.columns() < kScreenColumns) {
    if (!s.tooSmall || resized)
      s.renderer.RenderNotice(s.utf8 ? kSmallNotice : kSmallNoticeAscii, s.frame);
    s.tooSmall = true;
  } else {
    s.tooSmall = false;
    s.renderer.Render(CurrentDisplay(), s.frame);
  }
  if (!s.frame.empty()) WriteRaw(s.out, s.frame);
  // Only a program catching up on queued keys has its updates spaced out.
  if (!InputIdle()) s.lastPresentMs = MonotonicMs();
}

void TerminalBackend::Bell() {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  Present();
  WriteRaw(s.out, s.caps.bel);
}

bool TerminalBackend::MouseAvailable() { return s_->started && s_->mouse; }

// ---- Input and waiting -------------------------------------------------------------

namespace {

// Hands the events to the console; refused characters ring the bell once.
// A press beyond the 80 x 25 screen (in a
// larger terminal) is not a click on the screen: it is dropped with the drag
// and release of its button, so that it never lands, clamped, on a label at
// the screen's edge.
void Deliver(std::vector<InputEvent>& events, uint8_t& droppedButtons, TerminalBackend& backend) {
  bool refused = false;
  for (const auto& e : events) {
    if (e.kind == InputEvent::Kind::Key) {
      PushKey(e.key);
      continue;
    }
    if (e.kind == InputEvent::Kind::Refused) {
      refused = true;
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
  // A character refused at the keyboard rings as the editor rings for one.
  if (refused) backend.Bell();
}

}  // namespace

// Waits at most waitMs (for ever when negative) for the terminal, reads
// what it sent and delivers the keys and clicks; with untilInput, returns as
// soon as something was delivered. Only a decoder's deadline (a lone ESC, a
// sequence begun) wakes a wait that nothing else times. Ends the program
// when a stop signal came or the terminal is gone.
static void WaitForInput(TerminalBackend& backend, TerminalBackend::State& s, int waitMs,
                         bool untilInput) {
  bool forever = waitMs < 0;
  // The clock is read only where a time is needed: a wait for ever with
  // nothing pending in the decoder needs none.
  uint64_t now = 0;
  bool nowKnown = false;
  auto clock = [&] {
    if (!nowKnown) now = MonotonicMs(), nowKnown = true;
    return now;
  };
  uint64_t end = forever ? 0 : clock() + static_cast<uint64_t>(waitMs > 0 ? waitMs : 0);
  for (;;) {
    if (gStopSignal) {
      s.hangupSignal = gStopSignal;
      backend.Exit(0);
    }
    if (gSuspend) Suspend(backend, s);
    if (gContinued) {
      // Continued after a stop we did not see coming (SIGSTOP): the line
      // discipline may have been changed meanwhile, the screen overwritten.
      gContinued = 0;
      tcsetattr(s.in, TCSADRAIN, &s.raw);
      gResized = 1;
      backend.Present();
    }
    nowKnown = false;
    int timeout = forever ? -1 : clock() < end ? static_cast<int>(end - clock()) : 0;
    if (s.decoder.Pending()) {
      uint64_t due = s.decoder.Deadline();
      int untilDue = due > clock() ? static_cast<int>(due - clock()) : 0;
      timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
    }
    pollfd fds[2] = {{s.in, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
    int n = poll(fds, gWakePipe[0] >= 0 ? 2 : 1, timeout);
    nowKnown = false;
    s.unaskedLooks = 0;
    if (n > 0 && gWakePipe[0] >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(gWakePipe[0], drain, sizeof drain) > 0) {
      }
      if (gResized) backend.Present();
      if (gStopSignal || gSuspend || gContinued) continue;
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      // Everything that is there now, so that a long paste is taken in at
      // once rather than a read per key: a read that did not fill the
      // buffer took all there was.
      char buffer[4096];
      for (int reads = 0; reads < 64; ++reads) {
        ssize_t got = read(s.in, buffer, sizeof buffer);
        if (got > 0) {
          const bool wasPending = s.decoder.Pending();
          s.decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), wasPending ? clock() : 0,
                         s.events);
          if (!wasPending && s.decoder.Pending()) s.decoder.SetArrival(clock());
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          s.hangupSignal = SIGHUP;  // the terminal is gone
          backend.Exit(0);
        }
        if (got > 0 && static_cast<std::size_t>(got) < sizeof buffer) break;
        pollfd more = {s.in, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0 || !(more.revents & POLLIN)) break;
      }
    }
    if (s.decoder.Pending()) s.decoder.Expire(clock(), s.events);
    bool delivered = !s.events.empty();
    Deliver(s.events, s.droppedButtons, backend);
    if ((delivered && untilInput) || (!forever && clock() >= end)) return;
  }
}

void TerminalBackend::Poll(int waitMs) {
  State& s = *s_;
  if (!s.started) return;
  if (s.hangingUp) {
    // The hangup handler waits for input that will never come: end now.
    if (waitMs != 0) {
      Stop();
      std::_Exit(0);
    }
    return;
  }
  // While keys are still queued the program is catching up (a paste):
  // showing every intermediate screen would only make it lag. A wait always
  // shows the screen first.
  // A look that does not ask the terminal is one made a moment sooner: the
  // program's polling loops look a few times and then wait, and the wait
  // shows the screen and takes in whatever came. Only a long run of looks
  // asks the terminal, and every look of a timed loop (steps owed, its next
  // step its wait) or of a program catching up on queued input.
  if (waitMs == 0 && s.owedMs == 0 && s.unaskedLooks < kUnaskedLooks && InputIdle()) {
    ++s.unaskedLooks;
    return;
  }
  if (waitMs != 0 || InputIdle() || MonotonicMs() - s.lastPresentMs >= 50) Present();
  // A wait for input comes after the steps before it, as on the machine.
  if (waitMs != 0 && s.owedMs > 0) {
    int owed = std::exchange(s.owedMs, 0);
    WaitForInput(*this, s, owed, false);
    if (!InputIdle()) return;  // what came meanwhile is the input waited for
  }
  WaitForInput(*this, s, waitMs, true);
}

void TerminalBackend::Sleep(int ms) {
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  Present();
  WaitForInput(*this, s, ms + std::exchange(s.owedMs, 0), false);
}

// No display shows much more than 60 frames a second, and every wake-up
// costs: steps shorter than a frame (an animation's) are added up, and
// their sum is waited, the screen shown first, once it makes one. The time
// is the same in all; the screen is never more than a frame early.
void TerminalBackend::Step(int ms) {
  constexpr int kFrameMs = 16;
  State& s = *s_;
  if (!s.started || s.hangingUp) return;
  if (s.owedMs + ms < kFrameMs) {
    s.owedMs += ms;
    return;
  }
  Sleep(ms);
}

// The program's clock counts the steps it has taken.
uint64_t TerminalBackend::Milliseconds() { return MonotonicMs() + static_cast<uint64_t>(s_->owedMs); }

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
