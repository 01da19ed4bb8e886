// DOS files, directory search and paths on the host's file system.
//
// Drive C: is one host folder. A DOS path is expanded lexically (so ".."
// never climbs above the root), then walked component by component: each
// component is turned into its 8.3 form and looked up among the host entries
// whose names are valid 8.3 names, ignoring case. Host names are UTF-8; the
// program's names are code page 437, so a host name is seen only when it
// converts both ways without loss. Entries that are not regular files or
// directories are never listed and never opened. Host names beginning with a
// dot are not valid 8.3 names, so they are never seen (there is no hidden
// attribute to give them).
#include "console/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/cp437.h"
#include "console/hostio.h"

int DosError = 0;

namespace {

std::string gDriveRoot;
bool gDriveRootSet = false;

constexpr std::size_t kIoChunk = 64 * 1024;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperAscii(c);
  return r;
}

// The characters DOS accepts in a file name besides letters and digits; every
// byte from 80h up is accepted as well.
bool IsNameChar(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string r = dir;
  if (r.empty() || r.back() != '/') r += '/';
  r.append(name);
  return r;
}

// The DOS name under which a host entry is seen, or "" when it is not seen.
std::string DosNameOfHost(std::string_view host) {
  std::string dos = Cp437(host);
  if (Cp437ToUtf8(dos) != host) return {};
  dos = UpperAscii(dos);
  return IsValid83Name(dos) ? dos : std::string();
}

struct HostEntry {
  std::string dos;
  std::string host;
};

// The entries of a host folder that the program can see, by name only.
bool ReadHostDirectory(const std::string& hostDir, std::vector<HostEntry>& out) {
  DIR* d = opendir(hostDir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    std::string dos = DosNameOfHost(e->d_name);
    if (!dos.empty()) out.push_back({std::move(dos), e->d_name});
  }
  closedir(d);
  // Host names that differ only by case share a DOS name; the smallest host
  // name (the upper-case one when it exists) is the one the program gets.
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) {
    return a.dos != b.dos ? a.dos < b.dos : a.host < b.host;
  });
  return true;
}

enum class EntryKind : uint8_t { None, File, Directory, Other };

EntryKind KindOf(const std::string& hostPath, struct stat* st) {
  struct stat s {};
  if (stat(hostPath.c_str(), &s) != 0) return EntryKind::None;
  if (st != nullptr) *st = s;
  if (S_ISREG(s.st_mode)) return EntryKind::File;
  if (S_ISDIR(s.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

struct Found {
  EntryKind kind = EntryKind::None;
  std::string hostPath;
  struct stat st {};
};

// Picks the entry that the program gets among the host entries [from, to)
// that share one DOS name: a regular file or a directory wins over anything
// else; among those the first host name wins.
Found PickEntry(const std::string& hostDir, const std::vector<HostEntry>& entries, std::size_t from,
                std::size_t to) {
  Found other;
  for (std::size_t i = from; i < to; ++i) {
    Found f;
    f.hostPath = JoinHost(hostDir, entries[i].host);
    f.kind = KindOf(f.hostPath, &f.st);
    if (f.kind == EntryKind::File || f.kind == EntryKind::Directory) return f;
    if (f.kind == EntryKind::Other && other.kind == EntryKind::None) other = f;
  }
  return other;
}

// The end of the group of entries that share the DOS name of entries[from].
std::size_t GroupEnd(const std::vector<HostEntry>& entries, std::size_t from) {
  std::size_t to = from + 1;
  while (to < entries.size() && entries[to].dos == entries[from].dos) ++to;
  return to;
}

Found LookUp(const std::string& hostDir, std::string_view dosName) {
  std::vector<HostEntry> entries;
  if (!ReadHostDirectory(hostDir, entries)) return {};
  auto it = std::lower_bound(entries.begin(), entries.end(), dosName,
                             [](const HostEntry& e, std::string_view n) { return e.dos < n; });
  if (it == entries.end() || it->dos != dosName) return {};
  std::size_t from = static_cast<std::size_t>(it - entries.begin());
  return PickEntry(hostDir, entries, from, GroupEnd(entries, from));
}

// An expanded DOS path cut into its parts: the host folder of its directory
// part and its last component as written.
struct Location {
  int error = kDosOk;
  std::string hostDir;
  std::string last;
  bool atRoot = true;
};

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Walks the directory part of dosPath from the root. Wildcards in the
// directory part make it a path that is not found.
Location Locate(std::string_view dosPath) {
  Location loc;
  std::string full = ExpandPath(dosPath);
  if (full.size() < 3 || full[0] != 'C' || full[1] != ':' || full[2] != '\\') {
    loc.error = kDosInvalidDrive;
    return loc;
  }
  std::vector<std::string> parts = SplitComponents(std::string_view(full).substr(3));
  loc.last = parts.back();
  parts.pop_back();
  loc.hostDir = DriveRoot();
  for (const std::string& p : parts) {
    std::string name = To83Name(p);
    if (name.empty() || HasWildcard(p)) {
      loc.error = kDosPathNotFound;
      return loc;
    }
    Found f = LookUp(loc.hostDir, name);
    if (f.kind != EntryKind::Directory) {
      loc.error = kDosPathNotFound;
      return loc;
    }
    loc.hostDir = f.hostPath;
    loc.atRoot = false;
  }
  return loc;
}

// A file without any write permission bit counts as read-only even for root,
// who could write it anyway: that is what its owner meant.
bool Writable(const Found& f) {
  return (f.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(f.hostPath.c_str(), W_OK) == 0;
}

uint8_t AttributesOf(const Found& f) {
  if (f.kind == EntryKind::Directory) return kAttrDirectory;
  return Writable(f) ? kAttrArchive : static_cast<uint8_t>(kAttrArchive | kAttrReadOnly);
}

}  // namespace

int WriteAllBytes(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int DosErrorOfErrno(int e, int fallback) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return kDosPathNotFound;
    default:
      return fallback;
  }
}

// ---- Drive ---------------------------------------------------------------------

void SetDriveRoot(const std::string& hostPath) {
  gDriveRoot = hostPath;
  while (gDriveRoot.size() > 1 && gDriveRoot.back() == '/') gDriveRoot.pop_back();
  if (gDriveRoot.empty()) gDriveRoot = ".";
  gDriveRootSet = true;
}

bool MoveDriveToHome() {
  const char* home = std::getenv("HOME");
  struct stat st {};
  if (home == nullptr || home[0] != '/' || stat(home, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  SetDriveRoot(home);
  return true;
}

const std::string& DriveRoot() {
  if (!gDriveRootSet) {
    std::vector<char> buf(4096);
    SetDriveRoot(getcwd(buf.data(), buf.size()) != nullptr ? std::string(buf.data()) : ".");
  }
  return gDriveRoot;
}

// ---- Names and paths ---------------------------------------------------------------

bool IsValid83Name(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is not a name
  auto valid = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
  };
  return valid(base) && valid(ext);
}

std::string To83Name(std::string_view name) {
  // DOS cuts at the first dot: the name before it, the extension after it.
  std::string base, ext;
  bool inExt = false;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '.') {
      inExt = true;
      continue;
    }
    if (c <= ' ') continue;  // blanks and control codes are dropped
    char out = IsNameChar(c) ? UpperAscii(ch) : '_';
    std::string& part = inExt ? ext : base;
    if (part.size() < (inExt ? 3u : 8u)) part += out;
  }
  if (base.empty()) return {};
  return ext.empty() ? base : base + "." + ext;
}

bool WildcardMatch(std::string_view mask, std::string_view name) {
  // The DOS way: both sides in their 8 + 3 form, blank-padded; "*" turns the
  // rest of its part into "?", and "?" matches any character, the padding
  // included. "." and ".." are names without extension.
  auto form = [](std::string_view s, bool isMask) {
    std::string out(11, ' ');
    std::size_t dot = (s == "." || s == "..") ? std::string_view::npos : s.find('.');
    std::string_view parts[2] = {s.substr(0, dot),
                                 dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1)};
    for (int p = 0; p < 2; ++p) {
      std::size_t width = p == 0 ? 8 : 3;
      std::size_t at = p == 0 ? 0 : 8;
      for (std::size_t i = 0; i < parts[p].size() && i < width; ++i) {
        if (isMask && parts[p][i] == '*') {
          std::fill(out.begin() + static_cast<std::ptrdiff_t>(at + i),
                    out.begin() + static_cast<std::ptrdiff_t>(at + width), '?');
          break;
        }
        out[at + i] = UpperAscii(parts[p][i]);
      }
    }
    return out;
  };
  if (name.empty()) return false;
  std::string m = form(mask, true);
  std::string n = form(name, false);
  for (std::size_t i = 0; i < 11; ++i) {
    if (m[i] != '?' && m[i] != n[i]) return false;
  }
  return true;
}

std::string ExpandPath(std::string_view path) {
  std::string drive = "C";
  if (path.size() >= 2 && path[1] == ':') {
    drive = std::string(1, UpperAscii(path[0]));
    path.remove_prefix(2);
  }
  // The program never changes directory: relative paths start at the root.
  bool trailing = !path.empty() && path.back() == '\\';
  std::vector<std::string> stack;
  for (std::string& p : SplitComponents(path)) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(UpperAscii(p));
  }
  std::string out = drive + ":\\";
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i > 0) out += '\\';
    out += stack[i];
  }
  if (trailing && !stack.empty()) out += '\\';
  return out;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  std::size_t cut = path.find_last_of("\\:");
  std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  parts.dir = std::string(path.substr(0, nameStart));
  std::string_view rest = path.substr(nameStart);
  std::size_t dot = (rest == "." || rest == "..") ? std::string_view::npos : rest.rfind('.');
  parts.name = std::string(rest.substr(0, dot));
  if (dot != std::string_view::npos) parts.ext = std::string(rest.substr(dot));
  return parts;
}

// ---- Directory search -------------------------------------------------------------

struct SearchState {
  struct Item {
    std::string name;
    uint8_t attr;
  };
  std::vector<Item> items;
  std::size_t next = 0;
};

SearchRec::SearchRec() = default;
SearchRec::~SearchRec() = default;

void FindFirst(std::string_view mask, uint8_t attr, SearchRec& rec) {
  rec.state = std::make_unique<SearchState>();
  rec.name.clear();
  rec.attr = 0;
  Location loc = Locate(mask);
  if (loc.error != kDosOk) {
    DosError = kDosPathNotFound;
    return;
  }
  // Hidden, system and directory entries only when asked for; there are no
  // volume labels.
  auto wanted = [attr](uint8_t a) {
    return (a & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attr) == 0;
  };
  std::vector<SearchState::Item>& items = rec.state->items;
  if (!loc.atRoot && wanted(kAttrDirectory)) {
    for (const char* dots : {".", ".."}) {
      if (WildcardMatch(loc.last, dots)) items.push_back({dots, kAttrDirectory});
    }
  }
  std::vector<HostEntry> entries;
  if (!ReadHostDirectory(loc.hostDir, entries)) {
    DosError = kDosPathNotFound;
    return;
  }
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = GroupEnd(entries, i);
    if (WildcardMatch(loc.last, entries[i].dos)) {
      Found f = PickEntry(loc.hostDir, entries, i, end);
      if (f.kind == EntryKind::File || f.kind == EntryKind::Directory) {
        uint8_t a = AttributesOf(f);
        if (wanted(a)) items.push_back({entries[i].dos, a});
      }
    }
    i = end;
  }
  FindNext(rec);
}

void FindNext(SearchRec& rec) {
  if (!rec.state || rec.state->next >= rec.state->items.size()) {
    DosError = kDosNoMoreFiles;
    return;
  }
  const SearchState::Item& item = rec.state->items[rec.state->next++];
  rec.name = item.name;
  rec.attr = item.attr;
  DosError = kDosOk;
}

// ---- Text files ---------------------------------------------------------------

struct TextFileState {
  int fd = -1;
  bool writing = false;
  int error = kDosOk;  // the first failure; it sticks
  // Reading: buffered bytes, buffer[pos..] not yet consumed.
  std::string buffer;
  std::size_t pos = 0;
  bool eof = false;
  // Writing: the temporary file and the name it will replace.
  std::string tempPath;
  std::string finalPath;
  std::string hostDir;
};

TextFile::TextFile() = default;
TextFile::~TextFile() {
  if (state) FileAbandon(*this);
}

namespace {

// Makes sure unread bytes are buffered unless the file is at its end.
void FillBuffer(TextFileState& s) {
  if (s.pos < s.buffer.size() || s.eof) return;
  s.pos = 0;
  // Read into a chunk of its own and kept as long as it is: a buffer made
  // 64 KB long first would be cleared each time for a file of a few.
  static char chunk[kIoChunk];
  for (;;) {
    ssize_t n = read(s.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) s.error = kDosReadFault;
      s.eof = true;
      n = 0;
    }
    s.buffer.assign(chunk, static_cast<std::size_t>(n));
    return;
  }
}

int FlushWrites(TextFileState& s) {
  if (s.error == kDosOk && !s.buffer.empty()) {
    int e = WriteAllBytes(s.fd, s.buffer);
    if (e != 0) s.error = DosErrorOfErrno(e, kDosWriteFault);
  }
  s.buffer.clear();
  return s.error;
}

void CloseState(TextFile& f) {
  if (!f.state) return;
  if (f.state->fd >= 0) close(f.state->fd);
  if (f.state->writing) unlink(f.state->tempPath.c_str());
  f.state.reset();
}

constexpr std::string_view kTempPrefix = ".lacunier-";
constexpr std::string_view kTempSuffix = ".tmp";

// The process that made a temporary named .lacunier-PID-N.tmp; 0 when the
// name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 == name.size()) return 0;
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

// A save killed between creating its temporary and the rename leaves the
// temporary behind; the folder is cleared of those whose process has gone.
// A process that still runs (or that belongs to another user, EPERM) may
// still be saving: its files stay.
void RemoveStaleTemporaries(const std::string& hostDir) {
  DIR* d = opendir(hostDir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    pid_t owner = TemporaryOwner(e->d_name);
    if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH) stale.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& name : stale) unlink(JoinHost(hostDir, name).c_str());
}

}  // namespace

// Creates an unused temporary in hostDir; its name starts with a dot, so the
// program never sees it.
int CreateTemporary(const std::string& hostDir, std::string& path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = JoinHost(hostDir, std::string(kTempPrefix) + std::to_string(getpid()) + "-" +
                                 std::to_string(++counter) + std::string(kTempSuffix));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

namespace {

// Whether hostPath is a symbolic link; target is then the file the link
// leads to, all links followed.
bool LinkTarget(const std::string& hostPath, std::string& target) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return false;
  target = real;
  std::free(real);
  return true;
}

// Finds the folder of a file path and the entry its 8.3 name stands for;
// badName is the code for a last component that cannot be a file name.
struct FileTarget {
  Location loc;
  std::string name;  // 8.3
  Found found;
};
int LocateFile(std::string_view dosPath, int badName, FileTarget& t) {
  t.loc = Locate(dosPath);
  if (t.loc.error != kDosOk) return t.loc.error;
  t.name = To83Name(t.loc.last);
  if (t.name.empty() || HasWildcard(t.loc.last)) return badName;
  t.found = LookUp(t.loc.hostDir, t.name);
  return kDosOk;
}

}  // namespace

int FileOpenRead(TextFile& f, std::string_view dosPath) {
  CloseState(f);
  FileTarget t;
  if (int error = LocateFile(dosPath, kDosFileNotFound, t); error != kDosOk) return error;
  const Found& found = t.found;
  if (found.kind == EntryKind::Directory) return kDosAccessDenied;
  if (found.kind != EntryKind::File) return kDosFileNotFound;
  // O_NONBLOCK so that an entry swapped for a pipe since the look-up cannot
  // block the open; fstat then refuses it.
  int fd = open(found.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int error = DosErrorOfErrno(errno, kDosAccessDenied);
    return error == kDosPathNotFound ? kDosFileNotFound : error;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kDosFileNotFound;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.state = std::make_unique<TextFileState>();
  f.state->fd = fd;
  return kDosOk;
}

int FileCreate(TextFile& f, std::string_view dosPath) {
  CloseState(f);
  FileTarget t;
  if (int error = LocateFile(dosPath, kDosPathNotFound, t); error != kDosOk) return error;
  const Found& found = t.found;
  if (found.kind == EntryKind::Directory || found.kind == EntryKind::Other) return kDosAccessDenied;
  if (found.kind == EntryKind::File && !Writable(found)) return kDosAccessDenied;
  RemoveStaleTemporaries(t.loc.hostDir);
  auto s = std::make_unique<TextFileState>();
  s->writing = true;
  s->hostDir = t.loc.hostDir;
  // An existing file is replaced under its own host name; a new one gets the
  // upper-case 8.3 name. A symbolic link stays: the file it leads to is the
  // one replaced, from a temporary in that file's own folder.
  s->finalPath = found.kind == EntryKind::File ? found.hostPath : JoinHost(s->hostDir, Cp437ToUtf8(t.name));
  if (found.kind == EntryKind::File && LinkTarget(found.hostPath, s->finalPath))
    s->hostDir = s->finalPath.substr(0, s->finalPath.rfind('/'));
  s->fd = CreateTemporary(s->hostDir, s->tempPath);
  if (s->fd < 0) return DosErrorOfErrno(errno, kDosAccessDenied);
  if (found.kind == EntryKind::File) fchmod(s->fd, found.st.st_mode & 07777);
  f.state = std::move(s);
  return kDosOk;
}

int FileReadLine(TextFile& f, std::string& line, std::size_t max) {
  line.clear();
  if (!f.state || f.state->writing) return kDosFileNotOpen;
  TextFileState& s = *f.state;
  for (;;) {
    FillBuffer(s);
    if (s.pos >= s.buffer.size()) break;  // end of file
    const char* begin = s.buffer.data() + s.pos;
    std::size_t avail = s.buffer.size() - s.pos;
    const void* cr = std::memchr(begin, '\r', avail);
    std::size_t n = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : avail;
    line.append(begin, std::min(n, max - std::min(max, line.size())));
    s.pos += n;
    if (cr != nullptr) {
      ++s.pos;  // the CR
      FillBuffer(s);
      if (s.pos < s.buffer.size() && s.buffer[s.pos] == '\n') ++s.pos;
      break;
    }
  }
  return s.error;
}

int FileWriteLine(TextFile& f, std::string_view s) {
  if (!f.state || !f.state->writing) return kDosFileNotOpen;
  TextFileState& st = *f.state;
  if (st.error != kDosOk) return st.error;
  st.buffer.append(s);
  st.buffer.append("\r\n");
  return st.buffer.size() >= kIoChunk ? FlushWrites(st) : kDosOk;
}

bool FileAtEnd(TextFile& f) {
  if (!f.state || f.state->writing) return true;
  FillBuffer(*f.state);
  return f.state->pos >= f.state->buffer.size();
}

int FileClose(TextFile& f) {
  if (!f.state) return kDosFileNotOpen;
  TextFileState& s = *f.state;
  if (!s.writing) {
    int e = s.error;
    CloseState(f);
    return e;
  }
  int error = FlushWrites(s);
  if (error == kDosOk && fsync(s.fd) != 0) error = DosErrorOfErrno(errno, kDosWriteFault);
  if (close(s.fd) != 0 && error == kDosOk) error = DosErrorOfErrno(errno, kDosWriteFault);
  s.fd = -1;
  if (error == kDosOk && rename(s.tempPath.c_str(), s.finalPath.c_str()) != 0) {
    error = DosErrorOfErrno(errno, kDosWriteFault);
    if (error == kDosPathNotFound) error = kDosWriteFault;
  }
  if (error != kDosOk) {
    CloseState(f);  // removes the temporary; the old file is untouched
    return error;
  }
  // Make the rename itself durable.
  int dirFd = open(s.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  s.writing = false;
  f.state.reset();
  return kDosOk;
}

void FileAbandon(TextFile& f) { CloseState(f); }

int FileReserve(std::string_view dosPath) {
  FileTarget t;
  if (int error = LocateFile(dosPath, kDosPathNotFound, t); error != kDosOk) return error;
  // Taken whatever its case on disk: the program would see it under this name.
  if (t.found.kind != EntryKind::None) return kDosFileExists;
  int fd = open(JoinHost(t.loc.hostDir, Cp437ToUtf8(t.name)).c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno == EEXIST ? kDosFileExists : DosErrorOfErrno(errno, kDosAccessDenied);
  close(fd);
  return kDosOk;
}

int FileErase(std::string_view dosPath) {
  FileTarget t;
  if (int error = LocateFile(dosPath, kDosFileNotFound, t); error != kDosOk) return error;
  if (t.found.kind == EntryKind::Directory) return kDosAccessDenied;
  if (t.found.kind != EntryKind::File) return kDosFileNotFound;
  if (unlink(t.found.hostPath.c_str()) != 0) return DosErrorOfErrno(errno, kDosAccessDenied);
  return kDosOk;
}
