#include "console/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/dos.h"
#include "console/hostio.h"

int WriteHostFile(const std::string& hostPath, std::string_view bytes) {
  std::size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
  struct stat old {};
  bool existed = stat(hostPath.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return kDosAccessDenied;
  std::string temp;
  int fd = CreateTemporary(dir, temp);
  if (fd < 0) return DosErrorOfErrno(errno, kDosAccessDenied);
  if (existed) fchmod(fd, old.st_mode & 07777);
  int error = WriteAllBytes(fd, bytes);
  error = error != 0 ? DosErrorOfErrno(error, kDosWriteFault) : kDosOk;
  if (error == kDosOk && fsync(fd) != 0) error = DosErrorOfErrno(errno, kDosWriteFault);
  if (close(fd) != 0 && error == kDosOk) error = DosErrorOfErrno(errno, kDosWriteFault);
  if (error == kDosOk && rename(temp.c_str(), hostPath.c_str()) != 0)
    error = DosErrorOfErrno(errno, kDosWriteFault);
  if (error != kDosOk) {
    unlink(temp.c_str());
    return error;
  }
  // Make the rename itself durable.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
