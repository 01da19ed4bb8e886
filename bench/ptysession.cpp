// LACUNIER next to nano and vim on the same pseudo-terminal of 80 x 25: each
// is started on the same 10-page text, gets the same keystrokes at a typist's
// pace, saves and quits. Two sessions (an editing one that moves about the
// whole text, a typing one: a teacher typing a passage in), each at two paces
// (a key every 80 ms and every 250 ms), and the single keystrokes whose bytes
// show how a program draws. libvterm plays the terminal: it shows what the
// program writes (so that the driver can wait for a screen), answers its
// queries, and turns keys into the bytes an xterm sends in the modes the
// program has set. Counted: the bytes read from the master side, the time
// from a key to its last byte, the child's CPU (schedstat per key, rusage for
// the whole run), its wake-ups while it waits for a key, its peak memory.
// The report is markdown.
//
//   lacunier_ptysession --lacunier PATH [--nano PATH] [--vim PATH] [--runs N]
//                       [--pacing MS[,MS...]] [--quiet MS] [--wait S]
//                       [--verbose] [--trace]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/dos.h"
#include "documents/document.h"
#include "documents/textfile.h"
#include "tenpages.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Options {
  std::string lacunier, nano, vim;
  int runs = 1;
  // A key every 80 ms at most (a quick typist, key repeat), and every 250 ms
  // (someone typing as they think).
  std::vector<int> pacingsMs = {80, 250};
  int quietMs = 30;     // a key's output is over after this long without a byte
  int waitSeconds = 10;  // the wait for a key whose wake-ups are counted
  bool verbose = false;
  bool trace = false;  // every key's bytes on stderr
  std::string valgrind;  // instructions per key under callgrind instead
  std::string strace;    // system calls per key under strace instead
  bool heavy = false;    // the typing-heavy session alone
  std::vector<int> runsPerPacing;  // --runs 5,3: runs at each pace
};
Options gOptions;

// The runs at the k-th pace.
int RunsAt(std::size_t k) {
  if (gOptions.runsPerPacing.empty()) return gOptions.runs;
  return gOptions.runsPerPacing[std::min(k, gOptions.runsPerPacing.size() - 1)];
}

// ---- The terminal ------------------------------------------------------------------

class Terminal {
 public:
  Terminal() {
    vt_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &Terminal::Collect, this);
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Start(const std::vector<std::string>& argv, const std::string& dir) {
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kColumns;
    startMs_ = NowMs();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
      setenv("HOME", dir.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Keys, as the terminal sends them in the modes the program has set.
  void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE) {
    vterm_keyboard_key(vt_, key, mod);
    Send();
  }
  void Char(uint32_t c, VTermModifier mod = VTERM_MOD_NONE) {
    vterm_keyboard_unichar(vt_, c, mod);
    Send();
  }

  // Reads what the program writes for at most timeoutMs (returns sooner
  // once something came); false when the program has gone.
  bool Read(int timeoutMs) {
    if (closed_) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, std::max(timeoutMs, 0)) <= 0) return true;
    char buffer[16384];
    for (;;) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        if (bytes_ == 0) firstByteMs_ = NowMs() - startMs_;
        bytes_ += static_cast<std::size_t>(n);
        captured_.append(buffer, static_cast<std::size_t>(n));
        lastByteMs_ = NowMs();
        vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
        Send();  // the answers to its queries
        continue;
      }
      if (n < 0 && errno == EAGAIN) return true;
      if (n < 0 && errno == EINTR) continue;
      closed_ = true;  // EIO: every descriptor of the slave side is closed
      return false;
    }
  }

  bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    double end = NowMs() + timeoutMs;
    while (!done()) {
      if (NowMs() > end || !Read(10)) return done();
    }
    return true;
  }
  bool WaitFor(const std::string& text, int timeoutMs = 15000) {
    return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs);
  }
  // Waits until quietMs have passed without a byte since `since`.
  void WaitQuiet(double since, int quietMs, int timeoutMs = 3000) {
    double end = NowMs() + timeoutMs;
    for (;;) {
      double last = std::max(since, lastByteMs_);
      double now = NowMs();
      if (now - last >= quietMs || now > end) return;
      if (!Read(static_cast<int>(last + quietMs - now) + 1)) return;
    }
  }
  void Idle(double untilMs) {
    while (NowMs() < untilMs && Read(static_cast<int>(untilMs - NowMs()) + 1)) {
    }
  }

  // The screen as 25 lines of UTF-8.
  std::string ScreenText() const {
    std::string out;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        uint32_t c = cell.chars[0] ? cell.chars[0] : ' ';
        char utf8[4];
        int n = 0;
        if (c < 0x80) {
          utf8[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
          utf8[n++] = static_cast<char>(0xC0 | (c >> 6));
          utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
          utf8[n++] = static_cast<char>(0xE0 | (c >> 12));
          utf8[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        out.append(utf8, static_cast<std::size_t>(n));
      }
      out += '\n';
    }
    return out;
  }
  bool ScreenBlank() const {
    std::string s = ScreenText();
    return s.find_first_not_of(" \n") == std::string::npos;
  }

  // CPU time of the child so far (every thread, from the scheduler's own
  // account, in nanoseconds).
  double CpuMs() const { return Schedstat(0) / 1e6; }
  // How many times the scheduler has put the child on a CPU: each time is a
  // wake-up (for a key, a timer, a signal).
  double Runs() const { return Schedstat(2); }

  // Waits for the program's end (reading what it still writes); false when
  // it had to be killed.
  bool Finish(rusage& usage, int timeoutMs = 15000) {
    double end = NowMs() + timeoutMs;
    int status = 0;
    for (;;) {
      Read(20);
      pid_t got = wait4(pid_, &status, WNOHANG, &usage);
      if (got == pid_) break;
      if (NowMs() > end) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return false;
      }
    }
    while (Read(0)) {
    }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::size_t bytes() const { return bytes_; }
  const std::string& captured() const { return captured_; }
  std::string TakeCaptured() { return std::exchange(captured_, {}); }
  double lastByteMs() const { return lastByteMs_; }
  double firstByteMs() const { return firstByteMs_; }
  double startMs() const { return startMs_; }
  pid_t pid() const { return pid_; }

 private:
  static void Collect(const char* s, std::size_t len, void* user) {
    static_cast<Terminal*>(user)->pending_.append(s, len);
  }
  void Send() {
    std::string_view rest = pending_;
    while (!rest.empty()) {
      ssize_t n = write(master_, rest.data(), rest.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_.clear();
  }

  // A field of /proc/PID/task/*/schedstat summed over the threads: 0 the
  // time on a CPU, 2 the number of times run.
  double Schedstat(int field) const {
    double sum = 0;
    std::string dir = "/proc/" + std::to_string(pid_) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name + "/schedstat");
        double v[3] = {};
        if (f >> v[0] >> v[1] >> v[2]) sum += v[field];
      }
      closedir(d);
    }
    return sum;
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string pending_;
  std::string captured_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::size_t bytes_ = 0;
  double startMs_ = 0, firstByteMs_ = 0, lastByteMs_ = 0;
};

// ---- Keystrokes --------------------------------------------------------------------

VTermKey FunctionKey(int n) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)); }

struct Stroke {
  std::string kind;
  VTermKey key = VTERM_KEY_NONE;  // or a character
  uint32_t ch = 0;
  VTermModifier mod = VTERM_MOD_NONE;
};

void Press(Terminal& t, const Stroke& s) {
  if (s.key != VTERM_KEY_NONE) {
    t.Key(s.key, s.mod);
  } else {
    t.Char(s.ch, s.mod);
  }
}

struct Session {
  std::string name;
  std::vector<Stroke> strokes;
  Session& Keys(const std::string& kind, VTermKey key, int times, VTermModifier mod = VTERM_MOD_NONE) {
    for (int i = 0; i < times; ++i) strokes.push_back({kind, key, 0, mod});
    return *this;
  }
  Session& Type(std::u32string_view text) {
    for (char32_t c : text) strokes.push_back({"letter", VTERM_KEY_NONE, static_cast<uint32_t>(c)});
    return *this;
  }
  Session& Line(std::u32string_view text) { return Type(text).Keys("Enter", VTERM_KEY_ENTER, 1); }
  int Count(const std::string& kind) const {
    return static_cast<int>(std::count_if(strokes.begin(), strokes.end(),
                                          [&](const Stroke& s) { return s.kind == kind; }));
  }
};

// Moving about the whole text: typing, moves, new lines, deletions, page
// moves, the end of the text.
Session EditingSession() {
  Session s{"editing", {}};
  s.Type(U"Il etait une fois une petite fille. ");
  s.Keys("Down", VTERM_KEY_DOWN, 30).Keys("Right", VTERM_KEY_RIGHT, 30);
  s.Type(U"Ah! ");
  s.Keys("Enter", VTERM_KEY_ENTER, 5);
  s.Keys("Up", VTERM_KEY_UP, 10).Keys("Left", VTERM_KEY_LEFT, 10);
  s.Keys("PgDn", VTERM_KEY_PAGEDOWN, 6).Keys("PgUp", VTERM_KEY_PAGEUP, 3);
  for (int i = 0; i < 5; ++i) s.Keys("End", VTERM_KEY_END, 1).Keys("Down", VTERM_KEY_DOWN, 1).Keys("Home", VTERM_KEY_HOME, 1);
  s.Type(U"Le loup la vit. ");
  s.Keys("Backspace", VTERM_KEY_BACKSPACE, 15).Keys("Del", VTERM_KEY_DEL, 10);
  s.Keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL);
  s.Type(U"Fin. ");
  return s;
}

// The fable's first four lines, a typo put right at once with Backspace.
void FableOpening(Session& s) {
  s.Line(U"Un corbeau, perché sur un arbre, tenait en son bec un fromage.");
  s.Type(U"Le renard, attiré par l'odue").Keys("Backspace", VTERM_KEY_BACKSPACE, 2);
  s.Line(U"eur, lui tint à peu près ce langage :");
  s.Line(U"Hé ! bonjour, monsieur du Corbeau. Que vous êtes joli !");
  s.Line(U"Que vous me semblez beau ! Sans mentir, si votre ramage");
}

// "joli", up lines above, becomes "beau"; back to the end of the text.
void JoliBecomesBeau(Session& s, int up) {
  s.Keys("Up", VTERM_KEY_UP, up).Keys("End", VTERM_KEY_END, 1).Keys("Left", VTERM_KEY_LEFT, 2);
  s.Keys("Backspace", VTERM_KEY_BACKSPACE, 4).Type(U"beau");
  s.Keys("Down", VTERM_KEY_DOWN, up).Keys("End", VTERM_KEY_END, 1);
}

// The rest after "se rapporte ...": a typo, and the doubled "le" three lines
// up taken out with Del.
void FableClosing(Session& s) {
  s.Type(U"de ces bois. A ces mots le corbeau ne se snet").Keys("Backspace", VTERM_KEY_BACKSPACE, 3);
  s.Line(U"ent pas de joie ;");
  s.Line(U"et pour montrer sa belle voix, il ouvre un large bec,");
  s.Keys("Up", VTERM_KEY_UP, 3).Keys("End", VTERM_KEY_END, 1).Keys("Left", VTERM_KEY_LEFT, 19);
  s.Keys("Del", VTERM_KEY_DEL, 3);
  s.Keys("Down", VTERM_KEY_DOWN, 3).Keys("End", VTERM_KEY_END, 1);
  s.Line(U"laisse tomber sa proie. Le renard s'en saisit, et dit :");
  s.Type(U"Mon bon monsieur, sachez que");
}

constexpr std::u32string_view kFableFifthLine = U"se rapporte à votre plumage, vous êtes le le phénix des hôtes";

// A teacher typing a passage into the text: 500 characters in lines of about
// 60, accents included, with what a typist does on the way: a typo put right
// at once with Backspace, a word changed two lines up, a doubled word taken
// out with Del, back to the end with the arrows.
Session TypingSession() {
  Session s{"typing", {}};
  s.Keys("PgDn", VTERM_KEY_PAGEDOWN, 2).Keys("Down", VTERM_KEY_DOWN, 3).Keys("End", VTERM_KEY_END, 1);
  s.Keys("Enter", VTERM_KEY_ENTER, 1);
  FableOpening(s);
  s.Line(kFableFifthLine);
  JoliBecomesBeau(s, 3);
  FableClosing(s);
  return s;
}

// The typing-heavy session of 690 keys: the fable's 500 characters typed in
// two places (page 3, then page 5), with the typist's corrections
// (Backspace, a word changed, a doubled word taken out with Del), and the
// moves of someone finding the second place and looking the text over:
// PgDn and PgUp, the arrows, End and Home, Ctrl+End and Ctrl+Home.
Session HeavySession() {
  Session s{"typing-heavy", {}};
  s.Keys("PgDn", VTERM_KEY_PAGEDOWN, 2).Keys("Down", VTERM_KEY_DOWN, 3).Keys("End", VTERM_KEY_END, 1);
  s.Keys("Enter", VTERM_KEY_ENTER, 1);
  FableOpening(s);
  JoliBecomesBeau(s, 2);
  // To the second place, by way of the text's start and end.
  s.Keys("PgUp", VTERM_KEY_PAGEUP, 2).Keys("Ctrl+Home", VTERM_KEY_HOME, 1, VTERM_MOD_CTRL);
  s.Keys("Down", VTERM_KEY_DOWN, 4).Keys("End", VTERM_KEY_END, 1).Keys("Home", VTERM_KEY_HOME, 1);
  s.Keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL).Keys("Ctrl+Home", VTERM_KEY_HOME, 1, VTERM_MOD_CTRL);
  s.Keys("PgDn", VTERM_KEY_PAGEDOWN, 4).Keys("Down", VTERM_KEY_DOWN, 3).Keys("End", VTERM_KEY_END, 1);
  s.Keys("Enter", VTERM_KEY_ENTER, 1);
  s.Line(kFableFifthLine);
  FableClosing(s);
  // The passage read over: up through it and back, line by line.
  for (int i = 0; i < 6; ++i) s.Keys("Up", VTERM_KEY_UP, 1).Keys("Home", VTERM_KEY_HOME, 1).Keys("End", VTERM_KEY_END, 1);
  s.Keys("Down", VTERM_KEY_DOWN, 6).Keys("Right", VTERM_KEY_RIGHT, 10).Keys("Left", VTERM_KEY_LEFT, 10);
  s.Keys("PgUp", VTERM_KEY_PAGEUP, 2).Keys("PgDn", VTERM_KEY_PAGEDOWN, 2);
  s.Keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL);
  s.Keys("Left", VTERM_KEY_LEFT, 15).Keys("Right", VTERM_KEY_RIGHT, 15);
  s.Keys("Up", VTERM_KEY_UP, 5).Keys("Down", VTERM_KEY_DOWN, 5);
  for (int i = 0; i < 4; ++i) s.Keys("Home", VTERM_KEY_HOME, 1).Keys("End", VTERM_KEY_END, 1);
  s.Keys("PgUp", VTERM_KEY_PAGEUP, 2).Keys("PgDn", VTERM_KEY_PAGEDOWN, 2);
  s.Keys("Ctrl+Home", VTERM_KEY_HOME, 1, VTERM_MOD_CTRL).Keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL);
  s.Keys("Up", VTERM_KEY_UP, 2).Keys("Down", VTERM_KEY_DOWN, 2).Keys("Home", VTERM_KEY_HOME, 1);
  return s;
}

// LACUNIER's own: marking in exercise mode.
Session ExerciseSession() {
  Session s{"exercise", {}};
  s.Keys("F3 (exercise mode)", FunctionKey(3), 1);
  for (int i = 0; i < 10; ++i) {
    s.Keys("Enter (exercise)", VTERM_KEY_ENTER, 1);
    s.Keys("Ctrl+Right (exercise)", VTERM_KEY_RIGHT, 1, VTERM_MOD_CTRL);
  }
  s.Keys("F4 (invert marks)", FunctionKey(4), 4);
  s.Keys("F3 (exercise mode)", FunctionKey(3), 1);
  return s;
}

// The single keystrokes, in the order they are made.
const char* const kProbes[] = {"letter at the end of a line", "Backspace there", "letter mid-line",
                               "Del mid-line", "Up that scrolls", "Up that scrolls a line of text in"};
constexpr int kProbeCount = static_cast<int>(std::size(kProbes));

// ---- Measuring ------------------------------------------------------------------

struct KindFigures {
  int keys = 0;
  double bytes = 0;
  int answered = 0;  // keys with any output
  double latencyMs = 0;
  double cpuMs = 0;
  int bells = 0;
};

constexpr double kNone = NAN;  // a figure not measured in this run

struct Figures {
  bool ok = false;
  std::string error;
  double firstByteMs = 0, firstScreenMs = 0, firstScreenCpuMs = 0, readyMs = 0, readyCpuMs = 0;
  double dialogCpuMs = kNone;  // LACUNIER: the open dialog, the title over
  double wakeups = kNone;      // in the wait for a key
  int editKeys = 0;
  double editBytes = 0, editCpuMs = 0, editWallMs = 0;
  double totalBytes = 0, totalCpuMs = 0, maxRssKb = 0;
  double saveCpuMs = kNone;  // from the first key of saving to the exit
  std::vector<std::pair<std::string, KindFigures>> kinds;  // in order of first use
  std::vector<std::string> probes;                         // the bytes of each, or none
};

KindFigures& KindOf(Figures& f, const std::string& kind) {
  for (auto& [name, k] : f.kinds)
    if (name == kind) return k;
  f.kinds.push_back({kind, {}});
  return f.kinds.back().second;
}

// Bytes as a C string would spell them (UTF-8 left as it is).
std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    char hex[8];
    switch (c) {
      case 0x1B: shown += "\\e"; break;
      case '\r': shown += "\\r"; break;
      case '\n': shown += "\\n"; break;
      case '\b': shown += "\\b"; break;
      case '\t': shown += "\\t"; break;
      case '\a': shown += "\\a"; break;
      case '\\': shown += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          shown += hex;
        } else {
          shown += static_cast<char>(c);
        }
    }
  }
  return shown;
}

// One key at the session's pace: its bytes, the time to its last byte and
// the child's CPU until its output was over.
void Measure(Terminal& t, const Stroke& s, int pacingMs, Figures& f) {
  double cpu0 = t.CpuMs();
  std::size_t bytes0 = t.bytes();
  t.TakeCaptured();
  double sent = NowMs();
  Press(t, s);
  t.WaitQuiet(sent, gOptions.quietMs);
  KindFigures& k = KindOf(f, s.kind);
  ++k.keys;
  std::size_t bytes = t.bytes() - bytes0;
  k.bytes += static_cast<double>(bytes);
  if (bytes > 0) {
    ++k.answered;
    k.latencyMs += t.lastByteMs() - sent;
  }
  k.cpuMs += t.CpuMs() - cpu0;
  const std::string output = t.TakeCaptured();
  // A key the program refused rings: its figures would be those of nothing.
  if (output.find('\a') != std::string::npos) ++k.bells;
  if (gOptions.trace) std::fprintf(stderr, "%s: %zu: %s\n", s.kind.c_str(), bytes, Escaped(output).c_str());
  t.Idle(sent + pacingMs);
}

// Setup keys (opening, saving, quitting, placing the cursor), each after the
// program has shown what it was waiting for; returns what the key made the
// program write.
std::string Slowly(Terminal& t, VTermKey key, VTermModifier mod = VTERM_MOD_NONE) {
  t.TakeCaptured();
  double sent = NowMs();
  t.Key(key, mod);
  t.WaitQuiet(sent, gOptions.quietMs);
  return t.TakeCaptured();
}
std::string Slowly(Terminal& t, const std::string& text, VTermModifier mod = VTERM_MOD_NONE) {
  t.TakeCaptured();
  for (char c : text) {
    double sent = NowMs();
    t.Char(static_cast<unsigned char>(c), mod);
    t.WaitQuiet(sent, gOptions.quietMs);
  }
  return t.TakeCaptured();
}
void Slowly(Terminal& t, VTermKey key, int times) {
  for (int i = 0; i < times; ++i) Slowly(t, key);
}

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  for (std::size_t nl; (nl = screen.find('\n', at)) != std::string::npos; at = nl + 1)
    rows.push_back(screen.substr(at, nl - at));
  return rows;
}

// When the text moved down by one row (four rows in a row now show what the
// four above them showed), the row that came in above them; else none.
std::optional<std::string> ScrolledDown(const std::string& before, const std::string& after) {
  std::vector<std::string> b = Rows(before), a = Rows(after);
  for (int r = 1; r + 4 <= static_cast<int>(std::min(a.size(), b.size())) - 2; ++r) {
    bool shifted = true, changed = false;
    for (int k = 0; k < 4; ++k) {
      shifted = shifted && a[r + k] == b[r + k - 1];
      changed = changed || a[r + k] != b[r + k];
    }
    if (shifted && changed) return a[r - 1];
  }
  return std::nullopt;
}

// A row that shows a line of text, not an empty line or a page's end.
bool HoldsText(const std::string& row) {
  return std::count_if(row.begin(), row.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) >= 3;
}

// The single keystrokes, in the same places in every program: a letter at
// the end of the second line and Backspace there; a letter and Del after the
// tenth character of that line; the first Up that scrolls the text, two pages
// down, and the first that brings a line of text in (where a program's
// first brings in an empty line, the bytes of a scroll alone). The text has
// been edited by then, so that no program shows its "modified" mark for the
// first time.
bool MeasureProbes(Terminal& t, Figures& f) {
  Slowly(t, VTERM_KEY_HOME, VTERM_MOD_CTRL);
  Slowly(t, VTERM_KEY_DOWN);
  Slowly(t, VTERM_KEY_END);
  f.probes.push_back(Slowly(t, "x"));
  f.probes.push_back(Slowly(t, VTERM_KEY_BACKSPACE));
  Slowly(t, VTERM_KEY_HOME);
  Slowly(t, VTERM_KEY_RIGHT, 10);
  f.probes.push_back(Slowly(t, "x"));
  f.probes.push_back(Slowly(t, VTERM_KEY_DEL));
  Slowly(t, VTERM_KEY_PAGEDOWN, 2);
  bool scrolled = false;
  for (int k = 0; k < 120; ++k) {
    std::string before = t.ScreenText();
    std::string bytes = Slowly(t, VTERM_KEY_UP);
    std::optional<std::string> in = ScrolledDown(before, t.ScreenText());
    if (!in) continue;
    if (!scrolled) f.probes.push_back(bytes);
    scrolled = true;
    if (HoldsText(*in)) {
      f.probes.push_back(bytes);
      return true;
    }
  }
  return false;
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  // The first screen the program draws.
  std::function<bool(Terminal&)> firstScreen;
  // From the first screen to the document on the screen, ready for editing.
  std::function<bool(Terminal&, Figures&)> open;
  // From the end of the editing to the program's exit.
  std::function<bool(Terminal&)> saveAndQuit;
};

// What one run of a program does besides its session.
struct Extras {
  bool wait = false;    // the wait for a key, before the session
  bool probes = false;  // the single keystrokes, after it
};

// The first line of the document, as every program shows it.
const std::string kFirstWords = TenPagesLine(1).substr(0, 30);

bool Fail(Figures& f, Terminal& t, const std::string& why) {
  f.error = why;
  if (gOptions.verbose) std::fprintf(stderr, "%s; the screen:\n%s", why.c_str(), t.ScreenText().c_str());
  return false;
}

bool RunOnce(const Program& p, const Session& session, int pacingMs, Extras extras, const std::string& dir,
             Figures& f) {
  Terminal t;
  if (!t.Start(p.argv, dir)) return Fail(f, t, "forkpty failed");
  if (!t.WaitUntil([&] { return p.firstScreen(t); }, 15000)) return Fail(f, t, "no first screen");
  f.firstByteMs = t.firstByteMs();
  f.firstScreenMs = t.lastByteMs() - t.startMs();
  f.firstScreenCpuMs = t.CpuMs();
  if (!p.open(t, f)) return Fail(f, t, "the document was not shown");
  t.WaitQuiet(NowMs(), gOptions.quietMs);
  f.readyMs = t.lastByteMs() - t.startMs();
  f.readyCpuMs = t.CpuMs();

  if (extras.wait) {
    // The document on the screen, the user reading it.
    t.WaitQuiet(NowMs(), 500);
    double runs0 = t.Runs();
    t.Idle(NowMs() + gOptions.waitSeconds * 1000.0);
    f.wakeups = t.Runs() - runs0;
  }

  double cpu0 = t.CpuMs(), wall0 = NowMs();
  std::size_t bytes0 = t.bytes();
  for (const Stroke& s : session.strokes) Measure(t, s, pacingMs, f);
  f.editKeys = static_cast<int>(session.strokes.size());
  f.editBytes = static_cast<double>(t.bytes() - bytes0);
  f.editCpuMs = t.CpuMs() - cpu0;
  f.editWallMs = NowMs() - wall0;
  for (const auto& [kind, k] : f.kinds)
    if (k.bells > 0 && p.name == "lacunier")
      std::fprintf(stderr, "warning: lacunier rang at %d of %d keys \"%s\"\n", k.bells, k.keys, kind.c_str());
  if (extras.probes && !MeasureProbes(t, f)) return Fail(f, t, "no Up scrolled the text");

  t.WaitQuiet(NowMs(), gOptions.quietMs);
  const double cpuBeforeSave = t.CpuMs();
  if (!p.saveAndQuit(t)) return Fail(f, t, "saving and quitting failed");
  rusage u{};
  if (!t.Finish(u)) return Fail(f, t, "the program did not end cleanly");
  f.totalBytes = static_cast<double>(t.bytes());
  f.totalCpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  f.saveCpuMs = f.totalCpuMs - cpuBeforeSave;
  f.maxRssKb = static_cast<double>(u.ru_maxrss);
  f.ok = true;
  return true;
}

// ---- The programs ------------------------------------------------------------------

// LACUNIER's menu row once the document has been saved.
const std::string kCleanMenu =
    " <F3> MODIFIER                                                        <ESC> FIN";

Program Lacunier(const std::string& path, bool save) {
  Program p;
  p.name = "lacunier";
  p.argv = {path};
  // The opening animation's first symbol.
  p.firstScreen = [](Terminal& t) { return !t.ScreenBlank(); };
  p.open = [](Terminal& t, Figures& f) {
    Slowly(t, " ");  // ends the animation; the title follows
    if (!t.WaitFor("FICHIER : ....")) return false;
    t.WaitQuiet(NowMs(), gOptions.quietMs);
    f.dialogCpuMs = t.CpuMs();
    Slowly(t, "FABLE.LXO");
    t.Key(VTERM_KEY_ENTER);
    return t.WaitFor(kFirstWords) && t.WaitFor(" FABLE.LXO ");
  };
  p.saveAndQuit = [save](Terminal& t) {
    Slowly(t, VTERM_KEY_ESCAPE);
    if (!t.WaitFor("<F2> ENREGISTER <ESC> FIN")) return false;
    if (save) {
      Slowly(t, FunctionKey(2));
      if (!t.WaitFor("TEXTE : FABLE.LXO")) return false;
      Slowly(t, VTERM_KEY_ENTER);
      if (!t.WaitFor(kCleanMenu, 20000)) return false;
      Slowly(t, VTERM_KEY_ESCAPE);
    } else {
      Slowly(t, VTERM_KEY_ESCAPE);
      if (!t.WaitFor("Abandonner")) return false;
      Slowly(t, "o");
    }
    if (!t.WaitFor("FICHIER : ....")) return false;
    Slowly(t, VTERM_KEY_ESCAPE);
    return true;
  };
  return p;
}

// nano and vim show the text at once, ready for editing.
Program Peer(const std::string& name, std::vector<std::string> argv) {
  Program p;
  p.name = name;
  p.argv = std::move(argv);
  p.firstScreen = [](Terminal& t) { return t.ScreenText().find(kFirstWords) != std::string::npos; };
  p.open = [](Terminal&, Figures&) { return true; };
  return p;
}

Program Nano(const std::string& path) {
  Program p = Peer("nano", {path, "--ignorercfiles", "fable.txt"});
  p.saveAndQuit = [](Terminal& t) {
    Slowly(t, "s", VTERM_MOD_CTRL);
    if (!t.WaitFor("Wrote")) return false;
    Slowly(t, "x", VTERM_MOD_CTRL);
    return true;
  };
  return p;
}

Program Vim(const std::string& path) {
  Program p = Peer("vim", {path, "--clean", "fable.txt"});
  p.open = [](Terminal& t, Figures&) {
    Slowly(t, "i");  // every edit of the sessions is made in insert mode
    return t.WaitFor("-- INSERT --");
  };
  p.saveAndQuit = [](Terminal& t) {
    Slowly(t, VTERM_KEY_ESCAPE);
    Slowly(t, ":wq");
    Slowly(t, VTERM_KEY_ENTER);
    return true;
  };
  return p;
}

// The lines of text on each page, the others empty: fewer on page 3,
// where the typing session adds nine.
constexpr int kPageRows = 9;
constexpr int kPageThreeRows = 5;

// The document in a fresh folder: FABLE.LXO for LACUNIER, the same lines
// in fable.txt for the others.
std::string PrepareFolder() {
  std::string dir = (std::filesystem::temp_directory_path() / ("lacunier-pty-" + std::to_string(getpid()) + "-XXXXXX")).string();
  if (mkdtemp(dir.data()) == nullptr) return {};
  SetDriveRoot(dir);
  FillTenPages();
  // Every page has room for the lines the sessions add: in a document of
  // ten full pages LACUNIER refuses every key that adds a line (and F4 past
  // 800 marked words), and its figures would be those of the bell.
  for (int i = 1; i <= kMaxLines; ++i) {
    const int row = (i - 1) % kPageLines + 1;
    if (row >= (i > 2 * kPageLines && i <= 3 * kPageLines ? kPageThreeRows : kPageRows) + 1) {
      Doc.store.Lines[i] = "";
      Doc.store.Marks[i] = "";
    }
  }
  if (!WriteTextFile("FABLE.LXO", "FABLE.LXO")) return {};
  std::ofstream txt(dir + "/fable.txt");
  for (int i = 1; i <= kMaxLines; ++i) txt << std::string(Doc.store.Lines[i].view()) << '\n';
  return txt ? dir : std::string();
}

double Median(const std::vector<double>& v);
std::string Format(const char* format, double v);

// ---- Instructions per key (callgrind) ------------------------------------------
//
// Each program runs once under callgrind on the same keys; after each key,
// once the program waits again, vgdb has callgrind dump its counts since
// the previous dump: the user-space instructions of that key alone, the
// kernel's work left out. Deterministic, unlike CPU time.

// Blocked in a wait for input: sleeping in read, poll or select.
bool WaitingForInput(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(f >> first)) return false;
  static const char* const kWaits[] = {"0", "7", "23", "232", "270", "271", "281"};
  return std::find(std::begin(kWaits), std::end(kWaits), first) != std::end(kWaits);
}

// Until the program, having run since cpu0, waits again for input and has
// stayed so for a while.
bool Settle(Terminal& t, double cpu0, int timeoutMs = 30000) {
  double end = NowMs() + timeoutMs, last = -1;
  int stable = 0;
  for (;;) {
    if (!t.Read(15)) return false;
    double cpu = t.CpuMs();
    if (cpu > cpu0 && cpu == last && WaitingForInput(t.pid())) {
      if (++stable >= 4) return true;
    } else {
      stable = 0;
    }
    last = cpu;
    if (NowMs() > end) return false;
  }
}

// The instructions counted in a callgrind output file.
double SummaryOf(const std::string& file) {
  std::ifstream f(file);
  for (std::string line; std::getline(f, line);)
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) return std::atof(line.c_str() + line.find(':') + 1);
  return kNone;
}

struct CostRun {
  std::string vgdb, outFile;
  int dumps = 0;
  // The instructions since the previous dump.
  double Dump(Terminal& t) {
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string pid = "--pid=" + std::to_string(t.pid());
      execl(vgdb.c_str(), vgdb.c_str(), pid.c_str(), "dump", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The program answers the command while the driver reads its output.
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) t.Read(5);
    return SummaryOf(outFile + "." + std::to_string(++dumps));
  }
};

struct KeyCost {
  std::string kind;
  double instructions;
  std::size_t bytes;
};

struct CostFigures {
  bool ok = false;
  double start = kNone, saveAndQuit = kNone;
  std::vector<KeyCost> keys;
};

// One program's run under callgrind: every key's instructions, by kind.
bool CostOnce(const Program& p, const std::string& valgrind, CostFigures& f) {
  std::string dir = PrepareFolder();
  if (dir.empty()) return false;
  CostRun run;
  run.vgdb = (std::filesystem::path(valgrind).parent_path() / "vgdb").string();
  run.outFile = dir + "/cg.out";
  std::vector<std::string> argv = {valgrind, "-q", "--tool=callgrind", "--vgdb=yes",
                                   "--callgrind-out-file=" + run.outFile, "--log-file=" + dir + "/valgrind.log"};
  argv.insert(argv.end(), p.argv.begin(), p.argv.end());
  Terminal t;
  auto fail = [&](const char* why) {
    std::fprintf(stderr, "%s under callgrind: %s\n", p.name.c_str(), why);
    if (gOptions.verbose) std::fprintf(stderr, "%s", t.ScreenText().c_str());
    std::filesystem::remove_all(dir);
    return false;
  };
  if (!t.Start(argv, dir)) return fail("forkpty failed");
  if (!t.WaitUntil([&] { return p.firstScreen(t); }, 60000)) return fail("no first screen");
  Figures ignored;
  if (!p.open(t, ignored)) return fail("the document was not shown");
  if (!Settle(t, 0)) return fail("no wait after the start");
  f.start = run.Dump(t);

  // One key, once the program waits again; its count kept under kind (none:
  // a key that only takes the cursor to its place).
  auto key = [&](const std::string& kind, const Stroke& s) {
    double cpu0 = t.CpuMs();
    t.TakeCaptured();
    Press(t, s);
    if (!Settle(t, cpu0)) return false;
    std::string out = t.TakeCaptured();
    double n = run.Dump(t);
    if (gOptions.trace)
      std::fprintf(stderr, "%s %s (dump %d): %.0f, %zu: %s\n", p.name.c_str(), kind.c_str(), run.dumps, n, out.size(),
                   Escaped(out).c_str());
    if (!kind.empty()) f.keys.push_back({kind, n, out.size()});
    return true;
  };
  auto keys = [&](const std::string& kind, VTermKey k, int times, VTermModifier mod = VTERM_MOD_NONE) {
    for (int i = 0; i < times; ++i)
      if (!key(kind, {kind, k, 0, mod})) return false;
    return true;
  };
  auto letters = [&](const std::string& kind, std::u32string_view text) {
    for (char32_t c : text)
      if (!key(kind, {kind, VTERM_KEY_NONE, static_cast<uint32_t>(c)})) return false;
    return true;
  };
  bool ok =
      // The document changed once, so that no program shows its "modified"
      // mark for the first time during a measured key.
      keys("", VTERM_KEY_HOME, 1, VTERM_MOD_CTRL) && keys("", VTERM_KEY_DOWN, 1) && keys("", VTERM_KEY_END, 1) &&
      letters("", U"x") && keys("", VTERM_KEY_BACKSPACE, 1) &&
      letters("letter at a line's end", U"unrenarddé") &&
      keys("", VTERM_KEY_HOME, 1) && keys("", VTERM_KEY_RIGHT, 10) &&
      letters("letter mid-line", U"corbeauêtr") && keys("Del mid-line", VTERM_KEY_DEL, 10) &&
      keys("", VTERM_KEY_RIGHT, 10) && keys("Backspace mid-line", VTERM_KEY_BACKSPACE, 10) &&
      keys("", VTERM_KEY_DOWN, 1);
  for (int i = 0; ok && i < 10; ++i) ok = keys("End", VTERM_KEY_END, 1) && keys("Home", VTERM_KEY_HOME, 1);
  ok = ok && keys("Down (no scroll)", VTERM_KEY_DOWN, 5) && keys("Up (no scroll)", VTERM_KEY_UP, 5);
  for (int i = 0; ok && i < 5; ++i)
    ok = keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL) && keys("Ctrl+Home", VTERM_KEY_HOME, 1, VTERM_MOD_CTRL);
  ok = ok && keys("", VTERM_KEY_PAGEDOWN, 2);
  if (!ok) return fail("a key was not answered");
  // Up until the text scrolls, and on: the Ups that scrolled it.
  int scrolls = 0;
  for (int k = 0; k < 150 && scrolls < 8; ++k) {
    std::string before = t.ScreenText();
    double cpu0 = t.CpuMs();
    t.TakeCaptured();
    t.Key(VTERM_KEY_UP);
    if (!Settle(t, cpu0)) return fail("an Up was not answered");
    std::string out = t.TakeCaptured();
    double n = run.Dump(t);
    if (gOptions.trace) std::fprintf(stderr, "%s Up (dump %d): %.0f, %zu: %s\n", p.name.c_str(), run.dumps, n, out.size(), Escaped(out).c_str());
    if (ScrolledDown(before, t.ScreenText())) {
      f.keys.push_back({"Up that scrolls", n, out.size()});
      ++scrolls;
    }
  }
  if (scrolls == 0) return fail("no Up scrolled the text");
  if (!p.saveAndQuit(t)) return fail("saving and quitting failed");
  rusage u{};
  if (!t.Finish(u, 60000)) return fail("the program did not end cleanly");
  f.saveAndQuit = SummaryOf(run.outFile);
  // With --trace the dumps stay, for callgrind_annotate.
  if (gOptions.trace) {
    std::fprintf(stderr, "%s: callgrind's dumps in %s\n", p.name.c_str(), dir.c_str());
  } else {
    std::filesystem::remove_all(dir);
  }
  f.ok = true;
  return true;
}

std::string Instructions(double n) {
  if (std::isnan(n)) return "-";
  if (n >= 1e6) return Format("%.2f M", n / 1e6);
  return Format("%.1f k", n / 1e3);
}

// The per-kind table: the median instructions (and bytes) of a kind's keys.
int CostReport(const std::vector<Program>& programs, const std::string& valgrind) {
  std::vector<CostFigures> all;
  for (const auto& p : programs) {
    std::fprintf(stderr, "%s under callgrind\n", p.name.c_str());
    CostFigures f;
    if (!CostOnce(p, valgrind, f)) return 1;
    all.push_back(std::move(f));
  }
  std::vector<std::string> kinds;
  for (const auto& k : all.front().keys)
    if (std::find(kinds.begin(), kinds.end(), k.kind) == kinds.end()) kinds.push_back(k.kind);
  std::printf("### User-space instructions per key (callgrind): median of the keys (bytes sent)\n\n");
  std::printf("| key | keys |");
  for (const auto& p : programs) std::printf(" %s |", p.name.c_str());
  for (std::size_t k = 1; k < programs.size(); ++k) std::printf(" lacunier / %s |", programs[k].name.c_str());
  std::printf("\n|---|---|");
  for (std::size_t k = 0; k < 2 * programs.size() - 1; ++k) std::printf("---|");
  std::printf("\n");
  auto row = [&](const std::string& label, const std::string& count, const std::function<std::string(const CostFigures&, double&)>& cell) {
    std::printf("| %s | %s |", label.c_str(), count.c_str());
    std::vector<double> v;
    for (const auto& f : all) {
      double x = kNone;
      std::printf(" %s |", cell(f, x).c_str());
      v.push_back(x);
    }
    for (std::size_t k = 1; k < v.size(); ++k) std::printf(" %s |", v[k] > 0 ? Format("%.2f", v[0] / v[k]).c_str() : "-");
    std::printf("\n");
  };
  for (const auto& kind : kinds) {
    int n = 0;
    for (const auto& k : all.front().keys) n += k.kind == kind;
    row(kind, std::to_string(n), [&](const CostFigures& f, double& x) {
      std::vector<double> ins, bytes;
      for (const auto& k : f.keys)
        if (k.kind == kind) ins.push_back(k.instructions), bytes.push_back(static_cast<double>(k.bytes));
      std::sort(ins.begin(), ins.end());
      std::sort(bytes.begin(), bytes.end());
      x = Median(ins);
      return Instructions(x) + " (" + Format("%.0f", Median(bytes)) + " B)";
    });
  }
  row("start to the document shown", "-", [](const CostFigures& f, double& x) { return Instructions(x = f.start); });
  row("save and quit", "-", [](const CostFigures& f, double& x) { return Instructions(x = f.saveAndQuit); });
  return 0;
}

// ---- Reporting ----------------------------------------------------------------------

using Get = std::function<double(const Figures&)>;

// A program's runs of one session at one pace.
using Runs = std::vector<Figures>;

// The runs' values of a figure, leaving out those not measured.
std::vector<double> Values(const Runs& runs, const Get& get) {
  std::vector<double> v;
  for (const auto& r : runs) {
    double x = get(r);
    if (!std::isnan(x)) v.push_back(x);
  }
  std::sort(v.begin(), v.end());
  return v;
}

double Median(const std::vector<double>& v) {
  if (v.empty()) return kNone;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Format(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// "median (lowest-highest)", or "-" when nothing was measured.
std::string Cell(const std::vector<double>& v, const char* format) {
  if (v.empty()) return "-";
  std::string s = Format(format, Median(v));
  std::string lo = Format(format, v.front()), hi = Format(format, v.back());
  if (lo != hi) s += " (" + lo + "–" + hi + ")";
  return s;
}

struct Column {
  std::string name;
  std::map<std::string, Runs> runs;  // by session and pace
};

std::string RunsKey(const Session& s, int pacingMs) { return s.name + "@" + std::to_string(pacingMs); }

// Every run of a column whose key is in `keys`.
Runs Gather(const Column& c, const std::vector<std::string>& keys) {
  Runs all;
  for (const auto& k : keys) {
    auto it = c.runs.find(k);
    if (it != c.runs.end()) all.insert(all.end(), it->second.begin(), it->second.end());
  }
  return all;
}

void PrintHeader(const std::vector<Column>& columns, const char* first, bool ratios) {
  std::printf("| %s |", first);
  for (const auto& c : columns) std::printf(" %s |", c.name.c_str());
  if (ratios)
    for (std::size_t k = 1; k < columns.size(); ++k) std::printf(" lacunier / %s |", columns[k].name.c_str());
  std::printf("\n|---|");
  std::size_t n = ratios ? 2 * columns.size() - 1 : columns.size();
  for (std::size_t k = 0; k < n; ++k) std::printf("---|");
  std::printf("\n");
}

// A row of figures, with LACUNIER's median over each other program's.
void PrintRow(const std::vector<Column>& columns, const std::string& label, const std::vector<std::string>& keys,
              const char* format, const Get& get) {
  std::printf("| %s |", label.c_str());
  std::vector<double> medians;
  for (const auto& c : columns) {
    std::vector<double> v = Values(Gather(c, keys), get);
    medians.push_back(Median(v));
    std::printf(" %s |", Cell(v, format).c_str());
  }
  for (std::size_t k = 1; k < columns.size(); ++k) {
    if (std::isnan(medians[0]) || std::isnan(medians[k]) || medians[k] == 0) {
      std::printf(" - |");
    } else {
      std::printf(" %.2f |", medians[0] / medians[k]);
    }
  }
  std::printf("\n");
}

double KindValue(const Figures& f, const std::string& kind, int what) {
  for (const auto& [name, k] : f.kinds) {
    if (name != kind || k.keys == 0) continue;
    switch (what) {
      case 0: return k.bytes / k.keys;
      case 1: return k.answered ? k.latencyMs / k.answered : 0.0;
      default: return k.cpuMs / k.keys;
    }
  }
  return kNone;
}

// Bytes, time to the last byte and CPU per key of each kind, at each pace.
void PrintKinds(const std::vector<Column>& columns, const Session& session) {
  std::printf("| key | keys |");
  for (const auto& c : columns) std::printf(" %s |", c.name.c_str());
  std::printf("\n|---|---|");
  for (std::size_t k = 0; k < columns.size(); ++k) std::printf("---|");
  std::printf("\n");
  std::vector<std::string> kinds;
  for (const auto& s : session.strokes)
    if (std::find(kinds.begin(), kinds.end(), s.kind) == kinds.end()) kinds.push_back(s.kind);
  for (const auto& kind : kinds) {
    std::printf("| %s | %d |", kind.c_str(), session.Count(kind));
    for (const auto& c : columns) {
      std::string cell;
      for (int pacing : gOptions.pacingsMs) {
        const Runs all = Gather(c, {RunsKey(session, pacing)});
        auto med = [&](int what) { return Median(Values(all, [&](const Figures& f) { return KindValue(f, kind, what); })); };
        if (cell.empty()) cell = Format("%.0f", med(0)) + " / " + Format("%.2f", med(1));
        cell += " / " + Format("%.3f", med(2));
      }
      std::printf(" %s |", cell.c_str());
    }
    std::printf("\n");
  }
}

// What a cell of PrintKinds holds.
std::string KindCells() {
  std::string s = "bytes / ms from the key to its last byte (a key every " +
                  std::to_string(gOptions.pacingsMs.front()) + " ms)";
  for (int p : gOptions.pacingsMs) s += " / CPU ms at " + std::to_string(p) + " ms";
  return s;
}

void Report(const std::vector<Column>& columns, const Column& exercise, const Session& typing,
            const Session& editing) {
  std::vector<std::string> all;
  for (const Session* s : {&typing, &editing})
    for (int p : gOptions.pacingsMs) all.push_back(RunsKey(*s, p));
  const int typed = typing.Count("letter");
  std::printf("### Side by side: median (lowest–highest) of %d runs\n\n", gOptions.runs);
  PrintHeader(columns, "figure", true);
  auto perKey = [](const Figures& f) { return f.editKeys ? f.editBytes / f.editKeys : kNone; };
  auto cpuPerKey = [](const Figures& f) { return f.editKeys ? f.editCpuMs / f.editKeys : kNone; };
  for (const Session* s : {&typing, &editing}) {
    std::vector<std::string> keys;
    for (int p : gOptions.pacingsMs) keys.push_back(RunsKey(*s, p));
    std::string label = "bytes per keystroke, " + s->name + " session (" +
                        std::to_string(s->strokes.size()) + " keys" +
                        (s == &typing ? ", " + std::to_string(typed) + " characters typed" : "") + ")";
    PrintRow(columns, label, keys, "%.1f", perKey);
  }
  std::vector<std::string> probeKeys;
  for (int p : gOptions.pacingsMs) probeKeys.push_back(RunsKey(typing, p));
  for (int k = 0; k < kProbeCount; ++k) {
    PrintRow(columns, std::string("bytes, ") + kProbes[k], probeKeys, "%.0f", [k](const Figures& f) {
      return k < static_cast<int>(f.probes.size()) ? static_cast<double>(f.probes[k].size()) : kNone;
    });
  }
  for (const Session* s : {&typing, &editing}) {
    for (int p : gOptions.pacingsMs) {
      PrintRow(columns, "CPU ms per keystroke, " + s->name + " session, a key every " + std::to_string(p) + " ms",
               {RunsKey(*s, p)}, "%.3f", cpuPerKey);
    }
  }
  for (const Session* s : {&typing, &editing}) {
    for (int p : gOptions.pacingsMs) {
      PrintRow(columns, "CPU ms, whole run (start to exit), " + s->name + " session, " + std::to_string(p) + " ms",
               {RunsKey(*s, p)}, "%.1f", [](const Figures& f) { return f.totalCpuMs; });
    }
  }
  PrintRow(columns, "wake-ups in " + std::to_string(gOptions.waitSeconds) + " s of waiting for a key", all, "%.0f",
           [](const Figures& f) { return f.wakeups; });
  PrintRow(columns, "peak resident memory, KB (ru_maxrss)", all, "%.0f", [](const Figures& f) { return f.maxRssKb; });
  PrintRow(columns, "CPU ms from start to the first screen", all, "%.1f",
           [](const Figures& f) { return f.firstScreenCpuMs; });
  PrintRow(columns, "CPU ms from start to the open dialog (the title over)", all, "%.1f",
           [](const Figures& f) { return f.dialogCpuMs; });
  PrintRow(columns, "CPU ms from start to the document on the screen", all, "%.1f",
           [](const Figures& f) { return f.readyCpuMs; });

  std::printf("\n### The single keystrokes: what each program sends\n\n");
  std::printf("| keystroke | program | bytes | sent |\n|---|---|---|---|\n");
  for (int k = 0; k < kProbeCount; ++k) {
    for (const auto& c : columns) {
      const Runs runs = Gather(c, probeKeys);
      for (const auto& f : runs) {
        if (k >= static_cast<int>(f.probes.size())) continue;
        std::string shown = Escaped(f.probes[k]);
        std::string cell;
        for (char ch : shown) cell += ch == '|' ? std::string("\\|") : ch == '`' ? std::string("\\x60") : std::string(1, ch);
        std::printf("| %s | %s | %zu | `%s` |\n", kProbes[k], c.name.c_str(), f.probes[k].size(), cell.c_str());
        break;
      }
    }
  }

  for (const Session* s : {&typing, &editing}) {
    std::printf("\n### By kind of key, %s session: %s\n\n", s->name.c_str(), KindCells().c_str());
    PrintKinds(columns, *s);
  }
  if (!exercise.runs.empty()) {
    std::printf("\n### LACUNIER's exercise mode: %s\n\n", KindCells().c_str());
    PrintKinds({exercise}, ExerciseSession());
  }
}

// The typing-heavy session's table: the figures the keystroke is judged by.
void HeavyReport(const std::vector<Column>& columns, const Session& heavy) {
  std::vector<std::string> all;
  for (int p : gOptions.pacingsMs) all.push_back(RunsKey(heavy, p));
  std::string runs;
  for (std::size_t k = 0; k < gOptions.pacingsMs.size(); ++k) {
    if (k) runs += ", ";
    runs += std::to_string(RunsAt(k)) + " at " + std::to_string(gOptions.pacingsMs[k]) + " ms";
  }
  std::printf("### Typing-heavy session (%zu keys, %d characters typed): median (lowest–highest) of the runs (%s)\n\n",
              heavy.strokes.size(), heavy.Count("letter"), runs.c_str());
  PrintHeader(columns, "figure", true);
  auto cpuPerKey = [](const Figures& f) { return f.editKeys ? f.editCpuMs / f.editKeys : kNone; };
  for (int p : gOptions.pacingsMs)
    PrintRow(columns, "CPU ms per keystroke, a key every " + std::to_string(p) + " ms", {RunsKey(heavy, p)}, "%.3f",
             cpuPerKey);
  PrintRow(columns, "bytes per keystroke", all, "%.1f",
           [](const Figures& f) { return f.editKeys ? f.editBytes / f.editKeys : kNone; });
  PrintRow(columns, "CPU ms from start to the document on the screen", all, "%.2f",
           [](const Figures& f) { return f.readyCpuMs; });
  PrintRow(columns, "CPU ms to save and quit", all, "%.2f", [](const Figures& f) { return f.saveCpuMs; });
  for (int p : gOptions.pacingsMs)
    PrintRow(columns, "CPU ms, whole run (start to exit), " + std::to_string(p) + " ms", {RunsKey(heavy, p)}, "%.1f",
             [](const Figures& f) { return f.totalCpuMs; });
  PrintRow(columns, "peak resident memory, KB (ru_maxrss)", all, "%.0f", [](const Figures& f) { return f.maxRssKb; });
  PrintRow(columns, "wake-ups in " + std::to_string(gOptions.waitSeconds) + " s of waiting for a key", all, "%.0f",
           [](const Figures& f) { return f.wakeups; });
  std::printf("\n### Typing-heavy session by kind of key: %s\n\n", KindCells().c_str());
  PrintKinds(columns, heavy);
}

// ---- System calls per key (strace) -------------------------------------------

// The calls of each kind strace counted (-c -U name,calls).
std::map<std::string, double> StraceCounts(const std::string& file) {
  std::map<std::string, double> calls;
  std::ifstream f(file);
  for (std::string name, count; f >> name >> count;)
    if (!count.empty() && std::isdigit(static_cast<unsigned char>(count[0]))) calls[name] += std::atof(count.c_str());
  return calls;
}

// Each program on the typing-heavy session at the first pace, and on one
// letter (started, the document shown, the letter, saved and quit), under
// strace: the difference, per key, is what a key costs in system calls.
int StraceReport(const std::vector<Program>& programs, const Session& heavy) {
  const char* const kCalls[] = {"read", "write", "poll", "ppoll", "pselect6", "select", "ioctl"};
  std::printf("### System calls per key (strace), typing-heavy session (%zu keys) less a run of one letter, a key every %d ms\n\n",
              heavy.strokes.size(), gOptions.pacingsMs.front());
  std::printf("| program |");
  for (const char* c : kCalls) std::printf(" %s |", c);
  std::printf("\n|---|");
  for (std::size_t k = 0; k < std::size(kCalls); ++k) std::printf("---|");
  std::printf("\n");
  // One letter, so that there is something to save.
  Session none{"one letter", {}};
  none.Type(U"x");
  for (const auto& p : programs) {
    std::map<std::string, double> counted[2];
    for (int k = 0; k < 2; ++k) {
      std::string dir = PrepareFolder();
      if (dir.empty()) return 1;
      Program traced = p;
      traced.argv = {gOptions.strace, "-qq", "-c", "-U", "name,calls", "-o", dir + "/strace.txt"};
      traced.argv.insert(traced.argv.end(), p.argv.begin(), p.argv.end());
      Figures f;
      std::fprintf(stderr, "%s under strace, %s\n", p.name.c_str(), k ? "one letter" : "typing-heavy session");
      if (!RunOnce(traced, k ? none : heavy, gOptions.pacingsMs.front(), {}, dir, f)) {
        std::fprintf(stderr, "%s under strace: %s\n", p.name.c_str(), f.error.c_str());
        return 1;
      }
      counted[k] = StraceCounts(dir + "/strace.txt");
      std::filesystem::remove_all(dir);
    }
    std::printf("| %s |", p.name.c_str());
    for (const char* c : kCalls)
      std::printf(" %.2f |", (counted[0][c] - counted[1][c]) / static_cast<double>(heavy.strokes.size() - 1));
    std::printf("\n");
  }
  return 0;
}

std::vector<int> ParsePacings(const std::string& text) {
  std::vector<int> v;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    int ms = std::atoi(text.substr(at, comma - at).c_str());
    if (ms > 0) v.push_back(ms);
    at = comma + 1;
  }
  return v;
}

bool ParseArgs(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    // The programs start in the document's folder.
    auto path = [&]() -> std::string {
      std::string v = value();
      return v.empty() ? v : std::filesystem::absolute(v).string();
    };
    if (a == "--lacunier") gOptions.lacunier = path();
    else if (a == "--nano") gOptions.nano = path();
    else if (a == "--vim") gOptions.vim = path();
    else if (a == "--runs") {
      gOptions.runsPerPacing = ParsePacings(value());
      gOptions.runs = gOptions.runsPerPacing.empty() ? 1 : *std::max_element(gOptions.runsPerPacing.begin(), gOptions.runsPerPacing.end());
    }
    else if (a == "--session") gOptions.heavy = value() == "typing-heavy";
    else if (a == "--strace") gOptions.strace = path();
    else if (a == "--pacing") gOptions.pacingsMs = ParsePacings(value());
    else if (a == "--quiet") gOptions.quietMs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--wait") gOptions.waitSeconds = std::max(1, std::atoi(value().c_str()));
    else if (a == "--verbose") gOptions.verbose = true;
    else if (a == "--trace") gOptions.trace = true;
    else if (a == "--callgrind") gOptions.valgrind = path();
    else return false;
  }
  return !gOptions.lacunier.empty() && !gOptions.pacingsMs.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (!ParseArgs(argc, argv)) {
    std::fprintf(stderr,
                 "usage: %s --lacunier PATH [--nano PATH] [--vim PATH] [--runs N] [--pacing MS[,MS...]] "
                 "[--quiet MS] [--wait S] [--verbose] [--trace] [--session typing-heavy] [--callgrind VALGRIND] "
                 "[--strace STRACE]\n",
                 argv[0]);
    return 2;
  }
  std::vector<Program> programs = {Lacunier(gOptions.lacunier, true)};
  if (!gOptions.nano.empty()) programs.push_back(Nano(gOptions.nano));
  if (!gOptions.vim.empty()) programs.push_back(Vim(gOptions.vim));
  if (!gOptions.valgrind.empty()) return CostReport(programs, gOptions.valgrind);
  const Session heavy = HeavySession();
  if (!gOptions.strace.empty()) return StraceReport(programs, heavy);
  const Program exercise = Lacunier(gOptions.lacunier, false);
  const Session typing = TypingSession(), editing = EditingSession(), marking = ExerciseSession();

  std::vector<Column> columns;
  for (const auto& p : programs) columns.push_back({p.name, {}});
  Column exerciseColumn{"lacunier", {}};
  int failures = 0;
  auto one = [&](const Program& p, const Session& s, int pacing, Extras extras, Column& column, int run) {
    std::fprintf(stderr, "run %d of %d: %s, %s session, a key every %d ms\n", run + 1, gOptions.runs,
                 p.name.c_str(), s.name.c_str(), pacing);
    std::string dir = PrepareFolder();
    if (dir.empty()) {
      std::fprintf(stderr, "cannot prepare the document folder\n");
      std::exit(1);
    }
    Figures f;
    bool ok = RunOnce(p, s, pacing, extras, dir, f);
    std::filesystem::remove_all(dir);
    if (!ok) {
      std::fprintf(stderr, "%s, run %d: %s\n", p.name.c_str(), run + 1, f.error.c_str());
      ++failures;
      return;
    }
    column.runs[RunsKey(s, pacing)].push_back(f);
  };
  if (gOptions.heavy) {
    for (int run = 0; run < gOptions.runs; ++run) {
      for (std::size_t k = 0; k < gOptions.pacingsMs.size(); ++k) {
        if (run >= RunsAt(k)) continue;
        Extras extras;
        extras.wait = run == 0 && k + 1 == gOptions.pacingsMs.size();
        for (std::size_t i = 0; i < programs.size(); ++i)
          one(programs[i], heavy, gOptions.pacingsMs[k], extras, columns[i], run);
      }
    }
    for (const auto& c : columns)
      if (c.runs.empty()) return 1;
    HeavyReport(columns, heavy);
    return failures == 0 ? 0 : 1;
  }
  for (int run = 0; run < gOptions.runs; ++run) {
    // The programs take turns, so that the machine's mood is shared.
    for (int pacing : gOptions.pacingsMs) {
      for (const Session* s : {&typing, &editing}) {
        Extras extras;
        extras.probes = s == &typing;
        extras.wait = s == &typing && pacing == gOptions.pacingsMs.back();
        for (std::size_t k = 0; k < programs.size(); ++k) one(programs[k], *s, pacing, extras, columns[k], run);
      }
      one(exercise, marking, pacing, {}, exerciseColumn, run);
    }
  }
  for (const auto& c : columns)
    if (c.runs.empty()) {
      std::fprintf(stderr, "%s never completed its sessions\n", c.name.c_str());
      return 1;
    }
  Report(columns, exerciseColumn, typing, editing);
  return failures == 0 ? 0 : 1;
}
