// LACUNIER next to nano and vim on the same pseudo-terminal of 80 x 25: each
// is started on the same 10-page text, gets the same keystrokes at a typist's
// pace, saves and quits. libvterm plays the terminal: it shows what the
// program writes (so that the driver can wait for a screen), answers its
// queries, and turns keys into the bytes an xterm sends in the modes the
// program has set. Counted: the bytes read from the master side, the time
// from a key to its last byte, the child's CPU (schedstat per key, rusage for
// the whole session) and its peak memory.
//
//   lacunier_ptysession --lacunier PATH [--nano PATH] [--vim PATH]
//                       [--runs N] [--pacing MS] [--quiet MS] [--verbose]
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
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/dos.h"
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
  int pacingMs = 80;  // a key every 80 ms at most: a quick typist, key repeat
  int quietMs = 30;   // a key's output is over after this long without a byte
  bool verbose = false;
  bool trace = false;  // every key's bytes on stderr
};
Options gOptions;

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
  double CpuMs() const {
    double ns = 0;
    std::string dir = "/proc/" + std::to_string(pid_) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name + "/schedstat");
        double run = 0;
        if (f >> run) ns += run;
      }
      closedir(d);
    }
    return ns / 1e6;
  }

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
  std::string TakeCaptured() { return std::exchange(captured_, {}); }
  double lastByteMs() const { return lastByteMs_; }
  double firstByteMs() const { return firstByteMs_; }
  double startMs() const { return startMs_; }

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
  std::vector<Stroke> strokes;
  Session& Keys(const std::string& kind, VTermKey key, int times, VTermModifier mod = VTERM_MOD_NONE) {
    for (int i = 0; i < times; ++i) strokes.push_back({kind, key, 0, mod});
    return *this;
  }
  Session& Type(const std::string& text) {
    for (char c : text) strokes.push_back({"letter", VTERM_KEY_NONE, static_cast<unsigned char>(c)});
    return *this;
  }
};

// The same edits in every program: typing, moving about, new lines,
// deletions, page moves, the end of the text.
Session EditingSession() {
  Session s;
  s.Type("Il etait une fois une petite fille. ");
  s.Keys("Down", VTERM_KEY_DOWN, 30).Keys("Right", VTERM_KEY_RIGHT, 30);
  s.Type("Ah! ");
  s.Keys("Enter", VTERM_KEY_ENTER, 5);
  s.Keys("Up", VTERM_KEY_UP, 10).Keys("Left", VTERM_KEY_LEFT, 10);
  s.Keys("PgDn", VTERM_KEY_PAGEDOWN, 6).Keys("PgUp", VTERM_KEY_PAGEUP, 3);
  for (int i = 0; i < 5; ++i) s.Keys("End", VTERM_KEY_END, 1).Keys("Down", VTERM_KEY_DOWN, 1).Keys("Home", VTERM_KEY_HOME, 1);
  s.Type("Le loup la vit. ");
  s.Keys("Backspace", VTERM_KEY_BACKSPACE, 15).Keys("Del", VTERM_KEY_DEL, 10);
  s.Keys("Ctrl+End", VTERM_KEY_END, 1, VTERM_MOD_CTRL);
  s.Type("Fin. ");
  return s;
}

// LACUNIER's own: marking in exercise mode.
Session ExerciseSession() {
  Session s;
  s.Keys("F3 (exercise mode)", FunctionKey(3), 1);
  for (int i = 0; i < 10; ++i) {
    s.Keys("Enter (exercise)", VTERM_KEY_ENTER, 1);
    s.Keys("Ctrl+Right (exercise)", VTERM_KEY_RIGHT, 1, VTERM_MOD_CTRL);
  }
  s.Keys("F4 (invert marks)", FunctionKey(4), 4);
  s.Keys("F3 (exercise mode)", FunctionKey(3), 1);
  return s;
}

// ---- Measuring ------------------------------------------------------------------

struct KindFigures {
  int keys = 0;
  double bytes = 0;
  int answered = 0;  // keys with any output
  double latencyMs = 0;
  double cpuMs = 0;
  int bells = 0;
};

struct Figures {
  bool ok = false;
  std::string error;
  double firstByteMs = 0, firstScreenMs = 0, firstScreenCpuMs = 0, readyMs = 0, readyCpuMs = 0;
  double dialogCpuMs = 0;  // LACUNIER: the open dialog, the title over
  int editKeys = 0;
  double editBytes = 0, editCpuMs = 0, editWallMs = 0;
  double totalBytes = 0, totalCpuMs = 0, maxRssKb = 0;
  std::vector<std::pair<std::string, KindFigures>> kinds;  // in order of first use
};

KindFigures& KindOf(Figures& f, const std::string& kind) {
  for (auto& [name, k] : f.kinds)
    if (name == kind) return k;
  f.kinds.push_back({kind, {}});
  return f.kinds.back().second;
}

// One key at the session's pace: its bytes, the time to its last byte and
// the child's CPU until its output was over.
void Measure(Terminal& t, const Stroke& s, Figures& f) {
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
  if (gOptions.trace) {
    std::string shown;
    for (unsigned char c : output) {
      char hex[8];
      std::snprintf(hex, sizeof hex, c == 0x1B ? "\\e" : (c < 0x20 || c == 0x7F) ? "\\x%02X" : "%c", c);
      shown += hex;
    }
    std::fprintf(stderr, "%s: %zu: %s\n", s.kind.c_str(), bytes, shown.c_str());
  }
  t.Idle(sent + gOptions.pacingMs);
}

// Setup keys (opening, saving, quitting), each after the program has shown
// what it was waiting for.
void Slowly(Terminal& t, VTermKey key, VTermModifier mod = VTERM_MOD_NONE) {
  double sent = NowMs();
  t.Key(key, mod);
  t.WaitQuiet(sent, gOptions.quietMs);
}
void Slowly(Terminal& t, const std::string& text, VTermModifier mod = VTERM_MOD_NONE) {
  for (char c : text) {
    double sent = NowMs();
    t.Char(static_cast<unsigned char>(c), mod);
    t.WaitQuiet(sent, gOptions.quietMs);
  }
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
  Session session;
};

// The first line of the document, as every program shows it.
const std::string kFirstWords = TenPagesLine(1).substr(0, 30);

bool Fail(Figures& f, Terminal& t, const std::string& why) {
  f.error = why;
  if (gOptions.verbose) std::fprintf(stderr, "%s; the screen:\n%s", why.c_str(), t.ScreenText().c_str());
  return false;
}

bool RunOnce(const Program& p, const std::string& dir, Figures& f) {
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

  double cpu0 = t.CpuMs(), wall0 = NowMs();
  std::size_t bytes0 = t.bytes();
  for (const Stroke& s : p.session.strokes) Measure(t, s, f);
  f.editKeys = static_cast<int>(p.session.strokes.size());
  f.editBytes = static_cast<double>(t.bytes() - bytes0);
  f.editCpuMs = t.CpuMs() - cpu0;
  f.editWallMs = NowMs() - wall0;
  for (const auto& [kind, k] : f.kinds)
    if (k.bells > 0 && p.name == "lacunier")
      std::fprintf(stderr, "warning: lacunier rang at %d of %d keys \"%s\"\n", k.bells, k.keys, kind.c_str());

  if (!p.saveAndQuit(t)) return Fail(f, t, "saving and quitting failed");
  rusage u{};
  if (!t.Finish(u)) return Fail(f, t, "the program did not end cleanly");
  f.totalBytes = static_cast<double>(t.bytes());
  f.totalCpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  f.maxRssKb = static_cast<double>(u.ru_maxrss);
  f.ok = true;
  return true;
}

// ---- The programs ------------------------------------------------------------------

// LACUNIER's menu row once the document has been saved.
const std::string kCleanMenu =
    " <F3> MODIFIER                                                        <ESC> FIN";

Program Lacunier(const std::string& path, Session session, bool save) {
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
  p.session = std::move(session);
  return p;
}

// nano and vim show the text at once, ready for editing.
Program Peer(const std::string& name, std::vector<std::string> argv) {
  Program p;
  p.name = name;
  p.argv = std::move(argv);
  p.firstScreen = [](Terminal& t) { return t.ScreenText().find(kFirstWords) != std::string::npos; };
  p.open = [](Terminal&, Figures&) { return true; };
  p.session = EditingSession();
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
    Slowly(t, "i");  // every edit of the session is made in insert mode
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

// The document in a fresh folder: FABLE.LXO for LACUNIER, the same lines
// in fable.txt for the others.
std::string PrepareFolder() {
  std::string dir = (std::filesystem::temp_directory_path() / ("lacunier-pty-" + std::to_string(getpid()) + "-XXXXXX")).string();
  if (mkdtemp(dir.data()) == nullptr) return {};
  SetDriveRoot(dir);
  FillTenPages();
  if (!WriteTextFile("FABLE.LXO", "FABLE.LXO")) return {};
  std::ofstream txt(dir + "/fable.txt");
  for (int i = 1; i <= kMaxLines; ++i) txt << TenPagesLine(i) << '\n';
  return txt ? dir : std::string();
}

// ---- Reporting ----------------------------------------------------------------------

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Column {
  std::string name;
  std::vector<Figures> runs;
  double Med(const std::function<double(const Figures&)>& get) const {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(get(r));
    return Median(v);
  }
};

void PrintRow(const std::vector<Column>& columns, const char* label, const char* format,
              const std::function<double(const Figures&)>& get, bool ratio) {
  std::printf("| %s |", label);
  for (const auto& c : columns) {
    double v = c.Med(get);
    if (!ratio && v == 0) {
      std::printf(" - |");  // a figure of that program alone
      continue;
    }
    std::printf(" ");
    std::printf(format, v);
    std::printf(" |");
  }
  if (!ratio) {
    for (std::size_t k = 1; k < columns.size(); ++k) std::printf(" - |");
  } else {
    double mine = columns[0].Med(get);
    for (std::size_t k = 1; k < columns.size(); ++k) {
      double other = columns[k].Med(get);
      if (other > 0) {
        std::printf(" %.2f |", mine / other);
      } else {
        std::printf(" - |");
      }
    }
  }
  std::printf("\n");
}

void Report(const std::vector<Column>& columns, const Column& exercise) {
  std::printf("## The session (%d keys, a key every %d ms at most; median of %d runs)\n\n",
              columns[0].runs.empty() ? 0 : columns[0].runs[0].editKeys, gOptions.pacingMs,
              gOptions.runs);
  std::printf("| |");
  for (const auto& c : columns) std::printf(" %s |", c.name.c_str());
  for (std::size_t k = 1; k < columns.size(); ++k) std::printf(" lacunier / %s |", columns[k].name.c_str());
  std::printf("\n|---|");
  for (std::size_t k = 0; k < 2 * columns.size() - 1; ++k) std::printf("---|");
  std::printf("\n");
  PrintRow(columns, "bytes per keystroke (editing)", "%.0f",
           [](const Figures& f) { return f.editKeys ? f.editBytes / f.editKeys : 0; }, true);
  PrintRow(columns, "bytes, whole session", "%.0f", [](const Figures& f) { return f.totalBytes; }, true);
  PrintRow(columns, "CPU ms per keystroke (editing)", "%.3f",
           [](const Figures& f) { return f.editKeys ? f.editCpuMs / f.editKeys : 0; }, true);
  PrintRow(columns, "CPU ms, editing", "%.1f", [](const Figures& f) { return f.editCpuMs; }, true);
  PrintRow(columns, "CPU ms, whole session (rusage)", "%.1f", [](const Figures& f) { return f.totalCpuMs; }, true);
  PrintRow(columns, "peak memory KB (ru_maxrss)", "%.0f", [](const Figures& f) { return f.maxRssKb; }, true);
  PrintRow(columns, "start: first byte, ms", "%.1f", [](const Figures& f) { return f.firstByteMs; }, true);
  PrintRow(columns, "start: first screen drawn, ms", "%.1f", [](const Figures& f) { return f.firstScreenMs; }, true);
  PrintRow(columns, "start: CPU ms until the first screen", "%.1f",
           [](const Figures& f) { return f.firstScreenCpuMs; }, true);
  PrintRow(columns, "start: CPU ms until the open dialog (title over)", "%.1f",
           [](const Figures& f) { return f.dialogCpuMs; }, false);
  PrintRow(columns, "start: CPU ms until the document is shown", "%.1f",
           [](const Figures& f) { return f.readyCpuMs; }, true);

  auto kinds = [](const Column& c) {
    std::vector<std::string> names;
    if (!c.runs.empty())
      for (const auto& [name, k] : c.runs[0].kinds) names.push_back(name);
    return names;
  };
  auto kindValue = [](const Figures& f, const std::string& kind, int what) {
    for (const auto& [name, k] : f.kinds) {
      if (name != kind || k.keys == 0) continue;
      switch (what) {
        case 0: return k.bytes / k.keys;
        case 1: return k.answered ? k.latencyMs / k.answered : 0.0;
        default: return k.cpuMs / k.keys;
      }
    }
    return 0.0;
  };
  std::printf("\n## By kind of key: bytes / ms from the key to its last byte / CPU ms\n\n| key | keys |");
  for (const auto& c : columns) std::printf(" %s |", c.name.c_str());
  std::printf("\n|---|---|");
  for (std::size_t k = 0; k < columns.size(); ++k) std::printf("---|");
  std::printf("\n");
  auto printKinds = [&](const std::vector<const Column*>& cols, const std::vector<std::string>& names) {
    for (const auto& kind : names) {
      int keys = 0;
      for (const auto& [name, k] : cols[0]->runs[0].kinds)
        if (name == kind) keys = k.keys;
      std::printf("| %s | %d |", kind.c_str(), keys);
      for (const Column* c : cols) {
        std::printf(" %.0f / %.2f / %.3f |", c->Med([&](const Figures& f) { return kindValue(f, kind, 0); }),
                    c->Med([&](const Figures& f) { return kindValue(f, kind, 1); }),
                    c->Med([&](const Figures& f) { return kindValue(f, kind, 2); }));
      }
      for (std::size_t k = cols.size(); k < columns.size(); ++k) std::printf(" - |");
      std::printf("\n");
    }
  };
  std::vector<const Column*> all;
  for (const auto& c : columns) all.push_back(&c);
  printKinds(all, kinds(columns[0]));
  if (!exercise.runs.empty()) printKinds({&exercise}, kinds(exercise));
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
    else if (a == "--runs") gOptions.runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--pacing") gOptions.pacingMs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--quiet") gOptions.quietMs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--verbose") gOptions.verbose = true;
    else if (a == "--trace") gOptions.trace = true;
    else return false;
  }
  return !gOptions.lacunier.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (!ParseArgs(argc, argv)) {
    std::fprintf(stderr,
                 "usage: %s --lacunier PATH [--nano PATH] [--vim PATH] [--runs N] [--pacing MS] "
                 "[--quiet MS] [--verbose] [--trace]\n",
                 argv[0]);
    return 2;
  }
  std::vector<Program> programs = {Lacunier(gOptions.lacunier, EditingSession(), true)};
  if (!gOptions.nano.empty()) programs.push_back(Nano(gOptions.nano));
  if (!gOptions.vim.empty()) programs.push_back(Vim(gOptions.vim));
  Program exercise = Lacunier(gOptions.lacunier, ExerciseSession(), false);

  std::vector<Column> columns;
  for (const auto& p : programs) columns.push_back({p.name, {}});
  Column exerciseColumn{"lacunier", {}};
  int failures = 0;
  for (int run = 0; run < gOptions.runs; ++run) {
    // The programs take turns, so that the machine's mood is shared.
    for (std::size_t k = 0; k <= programs.size(); ++k) {
      const Program& p = k < programs.size() ? programs[k] : exercise;
      std::string dir = PrepareFolder();
      if (dir.empty()) {
        std::fprintf(stderr, "cannot prepare the document folder\n");
        return 1;
      }
      Figures f;
      bool ok = RunOnce(p, dir, f);
      std::filesystem::remove_all(dir);
      if (!ok) {
        std::fprintf(stderr, "%s, run %d: %s\n", p.name.c_str(), run + 1, f.error.c_str());
        ++failures;
        continue;
      }
      (k < programs.size() ? columns[k] : exerciseColumn).runs.push_back(f);
      if (gOptions.verbose) std::fprintf(stderr, "%s, run %d: done\n", p.name.c_str(), run + 1);
    }
  }
  for (const auto& c : columns)
    if (c.runs.empty()) {
      std::fprintf(stderr, "%s never completed its session\n", c.name.c_str());
      return 1;
    }
  Report(columns, exerciseColumn);
  return failures == 0 ? 0 : 1;
}
