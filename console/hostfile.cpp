/*
 * Reads, writes, lists and removes whole files by host path, turning errno values into DOS codes
 * through DosErrorOfErrno. The functions share no state and keep no descriptor open between calls.
 * Whether one uses lstat or stat decides how it treats a symbolic link: lstat sees the link
 * itself, stat what it leads to. A write fills and flushes a temporary in the target's own folder
 * before it takes the target's name.
 */
#include "console/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/dos.h"
#include "console/hostio.h"

std::string HostWriteTarget(const std::string& hostPath) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hostPath;
  // realpath allocates the result, hence the free below; it fails on a dangling link, and the path
  // then comes back unchanged.
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return hostPath;
  std::string target = real;
  std::free(real);
  return target;
}

int WriteHostFile(const std::string& hostPath, std::string_view bytes) {
  struct stat old {};
  bool existed = lstat(hostPath.c_str(), &old) == 0;
  std::string path = hostPath;
  if (existed && S_ISLNK(old.st_mode)) {
    // Written through, as the editor's saves are; a link to nothing is no
    // file of ours to create.
    if (stat(hostPath.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return kHostNotAFile;
    path = HostWriteTarget(hostPath);
  }
  // A pipe or a device would be replaced by a plain file (root's /dev/null
  // among them): only a regular file is ours to replace.
  if (existed && !S_ISREG(old.st_mode)) return kHostNotAFile;
  std::size_t slash = path.rfind('/');
  // "out/a.htm" gives "out", "/a.htm" gives "/" and "a.htm" gives "."; the temporary must be there
  // because rename cannot cross file systems.
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string temp;
  int fd = CreateTemporary(dir, temp);
  if (fd < 0) return DosErrorOfErrno(errno, kDosAccessDenied);
  if (existed) fchmod(fd, old.st_mode & 07777);
  int error = WriteAllBytes(fd, bytes);
  error = error != 0 ? DosErrorOfErrno(error, kDosWriteFault) : kDosOk;
  // Flushed before the rename, so that the name does not come to lead to data not yet on disk. The
  // first error is the one kept, but close runs in any case.
  if (error == kDosOk && fsync(fd) != 0) error = DosErrorOfErrno(errno, kDosWriteFault);
  if (close(fd) != 0 && error == kDosOk) error = DosErrorOfErrno(errno, kDosWriteFault);
  if (error == kDosOk && rename(temp.c_str(), path.c_str()) != 0)
    error = DosErrorOfErrno(errno, kDosWriteFault);
  if (error != kDosOk) {
    unlink(temp.c_str());
    return error;
  }
  // Make the rename itself durable.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file is already replaced here, so a failure to sync the folder does not change the result.
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return kDosOk;
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListHostFiles(const std::string& hostDir, std::vector<std::string>& names) {
  DIR* d = opendir(hostDir.c_str());
  if (d == nullptr) return false;
  const std::string prefix = hostDir.empty() || hostDir.ends_with('/') ? hostDir : hostDir + "/";
  while (dirent* e = readdir(d)) {
    struct stat st {};
    // stat follows links, so a link to a regular file is listed; an entry that has vanished is
    // skipped.
    if (stat((prefix + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
  }
  closedir(d);
  // names is not emptied first: entries the caller left in it are sorted in with the new ones.
  std::sort(names.begin(), names.end());
  return true;
}

int ReadHostFile(const std::string& hostPath, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  // Non-blocking, so that a pipe's open does not wait for a writer.
  int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorOfErrno(errno, kDosAccessDenied);
  struct stat st {};
  // fstat checks the opened file itself, not whatever the path names by now.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
    close(fd);
    return kDosAccessDenied;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = DosErrorOfErrno(errno, kDosReadFault);
      close(fd);
      return error;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // The file may have grown since fstat, so the limit is checked again; on this return bytes
    // still holds what was read.
    if (bytes.size() > maxBytes) {
      close(fd);
      return kDosAccessDenied;
    }
  }
  close(fd);
  return kDosOk;
}

int RemoveHostFile(const std::string& hostPath) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0) return DosErrorOfErrno(errno, kDosFileNotFound);
  if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
  return unlink(hostPath.c_str()) == 0 ? kDosOk : DosErrorOfErrno(errno, kDosAccessDenied);
}

int MakeHostFolder(const std::string& hostPath) {
  if (mkdir(hostPath.c_str(), 0777) == 0) return kDosOk;
  // Saved because the stat inside IsHostDirectory may overwrite errno.
  const int error = errno;
  if (error == EEXIST && IsHostDirectory(hostPath)) return kDosOk;
  return DosErrorOfErrno(error, kDosAccessDenied);
}

bool HostPathExists(const std::string& hostPath) {
  struct stat st {};
  return lstat(hostPath.c_str(), &st) == 0;
}
