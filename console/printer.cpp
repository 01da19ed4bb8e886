// The printer device LPT1. A printout goes to the system's spooler as one job
// (lp, started without a shell), to a file that collects every printout, or
// to memory for the tests. Whatever the destination does, the program waits
// for it only a bounded time, and through the back end, so that a signal to
// stop is handled meanwhile.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/backend.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/hostio.h"

namespace {

// The printer never holds the editor up for long: lp has this long to take
// a printout, a file destination (a device, a pipe) this long in all to
// take the bytes of one printout.
constexpr int kSpoolerWaitMs = 800;
constexpr int kSpoolerGraceMs = 100;  // for lp to stop when it is given up
constexpr int kFileWaitMs = 800;
constexpr int kSpoolerPollMs = 10;

uint64_t MonotonicMs() {
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec / 1000000);
}

// Lets ms pass through the back end, whose wait handles a stop signal that
// comes meanwhile (the emergency copy, the terminal put back). A back end
// with a clock of its own (the tests') returns at once: the real time is
// then waited here.
void PauseThroughBackend(int ms) {
  const uint64_t start = MonotonicMs();
  CurrentBackend()->Sleep(ms);
  const uint64_t spent = MonotonicMs() - start;
  if (spent < static_cast<uint64_t>(ms)) usleep(static_cast<useconds_t>((ms - spent) * 1000));
}

PrinterKind gKind = PrinterKind::Spooler;
std::string gPath;          // the file destination
int gFileFd = -1;           // the file, open while a printout is under way
uint64_t gFileDeadline = 0;  // set once the file has made the printout wait
std::string gJob;           // the spooler's printout under way
bool gSpoolerChecked = false;  // lp looked up for the printout under way
std::string* gMemory = nullptr;  // a scripted run's printouts
std::string gTitle = "LACUNIER";

// The executable that execvp would run for name, or "" when there is none.
std::string FindOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

// Writes to the file destination. A reader that goes away (a pipe or FIFO
// given as the file) gives a write error, not the end of the program by
// SIGPIPE. The file stays non-blocking: a device or a pipe that takes
// nothing is waited for through the back end, at most kFileWaitMs in all
// for one printout, and then it is an error.
int WriteToPrinterFile(std::string_view bytes) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous);
  int e = 0;
  while (!bytes.empty()) {
    ssize_t n = write(gFileFd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const uint64_t now = MonotonicMs();
      if (gFileDeadline == 0) gFileDeadline = now + kFileWaitMs;
      if (now < gFileDeadline) {
        PauseThroughBackend(kSpoolerPollMs);
        continue;
      }
    }
    e = n < 0 ? errno : EIO;
    break;
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return e;
}

// Opens the file destination for appending. O_NONBLOCK keeps a pipe without
// reader from blocking the open; a printer device or a pipe is fine as a
// destination, a directory is not.
int OpenPrinterFile(int& fd) {
  fd = open(gPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return DosErrorOfErrno(errno, kDosWriteFault);
  return kDosOk;
}

// The printout as the spooler wants it: UTF-8, lines ending with LF (the
// text filters behind lp take LF as the line end; a CR before it would only
// be a stray control character). Tabs and form feeds keep their meaning;
// every other byte becomes its code page 437 glyph.
std::string SpoolerText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\n' || b == '\t' || b == '\f' || b == '\r') {
      out += static_cast<char>(b);
    } else {
      AppendUtf8(out, Cp437Glyph(b));
    }
  }
  return out;
}

// The printout handed over as lp's standard input: a file in memory, which
// lp reads at its own pace, so that handing over never blocks.
int PrintoutInput(const std::string& text) {
  int fd = memfd_create("lacunier-printout", MFD_CLOEXEC);
  if (fd < 0) fd = open("/tmp", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (WriteAllBytes(fd, text) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Spoolers given up on, reaped once they end.
std::vector<pid_t> gAbandoned;

void ReapAbandoned() {
  std::erase_if(gAbandoned, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// lp's verdict, waited for at most kSpoolerWaitMs: a spooler that hangs (a
// CUPS that does not answer) is stopped, the printout counts as not
// delivered, and the editor goes on.
int AwaitSpooler(pid_t pid) {
  const uint64_t deadline = MonotonicMs() + kSpoolerWaitMs;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kDosOk : kDosWriteFault;
    if (done < 0 && errno != EINTR) return kDosWriteFault;
    if (MonotonicMs() >= deadline) break;
    PauseThroughBackend(kSpoolerPollMs);
  }
  // SIGTERM lets a real lp withdraw what it had submitted; what does not go
  // is killed, and reaped later if it is slow to die.
  kill(pid, SIGTERM);
  PauseThroughBackend(kSpoolerGraceMs);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    if (waitpid(pid, nullptr, WNOHANG) == 0) gAbandoned.push_back(pid);
  }
  return kDosWriteFault;
}

// Hands text to lp as one job and waits for lp's verdict, a bounded time.
int RunSpooler(const std::string& text) {
  ReapAbandoned();
  std::string lp = FindOnPath("lp");
  if (lp.empty()) return kDosWriteFault;
  std::string title = Cp437ToUtf8(gTitle);
  std::vector<std::string> args = {"lp", "-s", "-t", title, "-o", "document-format=text/plain", "-"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int input = PrintoutInput(text);
  if (input < 0) return kDosWriteFault;
  pid_t pid = fork();
  if (pid < 0) {
    close(input);
    return kDosWriteFault;
  }
  if (pid == 0) {
    // The child: the printout on stdin, and lp's own messages kept off the
    // program's screen.
    dup2(input, STDIN_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Signals the program ignores stay ignored across exec: lp gets its own.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execv(lp.c_str(), argv.data());
    _exit(127);
  }
  close(input);
  return AwaitSpooler(pid);
}

}  // namespace

void SetPrinterDestination(PrinterKind kind, const std::string& path) {
  if (gFileFd >= 0) close(gFileFd);
  gFileFd = -1;
  gFileDeadline = 0;
  gJob.clear();
  gSpoolerChecked = false;
  gKind = kind;
  gPath = path;
  gMemory = nullptr;
}

void ConfigurePrinterFromEnvironment() {
  const char* env = std::getenv("LACUNIER_PRINTER");
  std::string value = env != nullptr ? env : "";
  if (value.empty() || value == "lp") {
    SetPrinterDestination(PrinterKind::Spooler);
  } else {
    SetPrinterDestination(PrinterKind::File, value);
  }
}

void SetPrinterJobTitle(std::string_view title) { gTitle = title.empty() ? "LACUNIER" : std::string(title); }

int PrinterOpen() {
  switch (gKind) {
    case PrinterKind::Memory:
      return kDosOk;
    case PrinterKind::Spooler:
      return FindOnPath("lp").empty() ? kDosWriteFault : kDosOk;
    case PrinterKind::File: {
      int fd = -1;
      int error = OpenPrinterFile(fd);
      if (fd >= 0) close(fd);
      return error;
    }
  }
  return kDosOk;
}

int PrinterWrite(std::string_view bytes) {
  switch (gKind) {
    case PrinterKind::Memory:
      if (gMemory != nullptr) gMemory->append(bytes);
      return kDosOk;
    case PrinterKind::Spooler:
      // A missing lp is found at the first write, so that the printout stops
      // there instead of being collected for nothing.
      if (!gSpoolerChecked) {
        if (FindOnPath("lp").empty()) return kDosWriteFault;
        gSpoolerChecked = true;
      }
      gJob.append(bytes);
      return kDosOk;
    case PrinterKind::File: {
      if (gFileFd < 0) {
        int error = OpenPrinterFile(gFileFd);
        if (error != kDosOk) return error;
      }
      int e = WriteToPrinterFile(bytes);
      return e == 0 ? kDosOk : DosErrorOfErrno(e, kDosWriteFault);
    }
  }
  return kDosOk;
}

int PrinterWriteLine(std::string_view s) {
  std::string line(s);
  line += "\r\n";
  return PrinterWrite(line);
}

int PrinterEndJob() {
  switch (gKind) {
    case PrinterKind::Memory:
      return kDosOk;
    case PrinterKind::Spooler: {
      std::string job;
      job.swap(gJob);
      gSpoolerChecked = false;
      return job.empty() ? kDosOk : RunSpooler(SpoolerText(job));
    }
    case PrinterKind::File: {
      gFileDeadline = 0;
      if (gFileFd < 0) return kDosOk;
      int error = close(gFileFd) == 0 ? kDosOk : DosErrorOfErrno(errno, kDosWriteFault);
      gFileFd = -1;
      return error;
    }
  }
  return kDosOk;
}

void SetPrinterMemory(std::string* bytes) {
  SetPrinterDestination(PrinterKind::Memory);
  gMemory = bytes;
}
