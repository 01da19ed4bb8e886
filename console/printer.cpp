// The printer device LPT1. A printout goes to the system's spooler as one job
// (lp, started without a shell), to a file that collects every printout, or
// to memory for the tests.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/hostio.h"

namespace {

PrinterKind gKind = PrinterKind::Spooler;
std::string gPath;          // the file destination
int gFileFd = -1;           // the file, open while a printout is under way
std::string gJob;           // the spooler's printout under way
bool gSpoolerChecked = false;  // lp looked up for the printout under way
std::string gCaptured;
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

// A reader that goes away (lp that stops reading, a pipe or FIFO given as the
// file) must give a write error, not end the program with SIGPIPE.
int WriteWithoutSigpipe(int fd, std::string_view bytes) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous);
  int e = WriteAllBytes(fd, bytes);
  sigaction(SIGPIPE, &previous, nullptr);
  return e;
}

// Opens the file destination for appending. O_NONBLOCK keeps a pipe without
// reader from blocking the open; a printer device or a pipe is fine as a
// destination, a directory is not.
int OpenPrinterFile(int& fd) {
  fd = open(gPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return DosErrorOfErrno(errno, kDosWriteFault);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

// Hands text to lp as one job and waits for lp's verdict.
int RunSpooler(const std::string& text) {
  std::string lp = FindOnPath("lp");
  if (lp.empty()) return kDosWriteFault;
  std::string title = Cp437ToUtf8(gTitle);
  std::vector<std::string> args = {"lp", "-s", "-t", title, "-o", "document-format=text/plain", "-"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return kDosWriteFault;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return kDosWriteFault;
  }
  if (pid == 0) {
    // The child: the printout on stdin, and lp's own messages kept off the
    // program's screen.
    dup2(pipeFds[0], STDIN_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv(lp.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[0]);
  int writeError = WriteWithoutSigpipe(pipeFds[1], text);
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kDosWriteFault;
  }
  if (writeError != 0) return kDosWriteFault;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kDosOk : kDosWriteFault;
}

}  // namespace

void SetPrinterDestination(PrinterKind kind, const std::string& path) {
  if (gFileFd >= 0) close(gFileFd);
  gFileFd = -1;
  gJob.clear();
  gSpoolerChecked = false;
  gKind = kind;
  gPath = path;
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
      gCaptured.append(bytes);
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
      int e = WriteWithoutSigpipe(gFileFd, bytes);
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
      if (gFileFd < 0) return kDosOk;
      int error = close(gFileFd) == 0 ? kDosOk : DosErrorOfErrno(errno, kDosWriteFault);
      gFileFd = -1;
      return error;
    }
  }
  return kDosOk;
}

const std::string& PrinterCaptured() { return gCaptured; }
void PrinterClearCaptured() { gCaptured.clear(); }
