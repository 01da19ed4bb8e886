/*
 * Opens a pseudo-terminal pair and drains its master side on a background thread, so that a back
 * end writing to the slave does not block on a full terminal. ReadLoop appends to buffer_, and
 * Take removes output from it; mutex_ guards the buffer and the two stop flags, and arrived_
 * signals new bytes or the close.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

Pty::Pty(int columns, int rows) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Any failure returns before the thread starts and leaves slave_ at -1, so ok() is false.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  if (name == nullptr) return;
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return;
  Resize(columns, rows);
  reader_ = std::thread([this] { ReadLoop(); });
}

Pty::~Pty() {
  // The thread must have ended before the descriptors are closed below, because it polls and reads
  // master_.
  HangUp();
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void Pty::Resize(int columns, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void Pty::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Does nothing when no reader runs, as while reading is paused; the destructor then closes the
// master side.
void Pty::HangUp() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!reader_.joinable()) return;
  // The reader owns the descriptor while it polls; it closes it.
  shutdown_ = true;
  arrived_.wait(lock, [&] { return master_ < 0; });
}

void Pty::ReadLoop() {
  char chunk[8192];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (shutdown_) {
        close(master_);
        master_ = -1;
        arrived_.notify_all();
        return;
      }
      if (pause_) return;
    }
    pollfd p{master_, POLLIN, 0};
    // The 20 ms limit makes the loop look at the stop flags again even when no output comes.
    if (poll(&p, 1, 20) <= 0) continue;
    ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_.append(chunk, static_cast<std::size_t>(n));
    arrived_.notify_all();
  }
}

void Pty::PauseReading() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!reader_.joinable()) return;
    pause_ = true;
  }
  // Joined after the lock is released: ReadLoop needs mutex_ to see pause_, so joining under it
  // would deadlock.
  reader_.join();
}

void Pty::ResumeReading() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (reader_.joinable() || master_ < 0) return;
  pause_ = false;
  reader_ = std::thread([this] { ReadLoop(); });
}

std::string Pty::Take() {
  // A device control string: terminals and libvterm ignore it.
  char marker[48];
  // The number grows with each call, so a marker left over from an earlier Take that timed out is
  // not mistaken for this one.
  std::snprintf(marker, sizeof marker, "\x1bPlacunier-sync-%d\x1b\\", ++marker_);
  std::string_view m = marker;
  for (std::string_view rest = m; !rest.empty();) {
    ssize_t n = write(slave_, rest.data(), rest.size());
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  std::unique_lock<std::mutex> lock(mutex_);
  std::size_t at = std::string::npos;
  arrived_.wait_for(lock, std::chrono::seconds(10), [&] {
    at = buffer_.find(m);
    return at != std::string::npos || master_ < 0;
  });
  // No marker within ten seconds, or the terminal hung up: what has arrived is handed over as it
  // is.
  if (at == std::string::npos) {
    std::string all = std::move(buffer_);
    buffer_.clear();
    return all;
  }
  std::string before = buffer_.substr(0, at);
  // The marker goes too; bytes that came after it stay for the next Take.
  buffer_.erase(0, at + m.size());
  return before;
}
