// A pseudo-terminal for running the terminal back end in a test or a
// benchmark: the back end gets the slave side, the test reads everything it
// writes from the master side.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class Pty {
 public:
  Pty(int columns, int rows);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }
  int master() const { return master_; }
  // Sets the window size (the back end sees it at its next look).
  void Resize(int columns, int rows);
  // Types bytes into the terminal, as a user's keyboard would.
  void Type(std::string_view bytes);
  // Everything written to the slave side up to now and not taken yet. A
  // marker is written after it and waited for, so nothing still in flight is
  // missed.
  std::string Take();
  // Closes the master side (the terminal hangs up); returns once it is closed.
  void HangUp();
  // Stops and starts again the thread that drains the master side: a fork
  // must not copy a process while that thread may hold a lock (the child
  // would wait on it for ever).
  void PauseReading();
  void ResumeReading();

 private:
  void ReadLoop();
  int master_ = -1;
  int slave_ = -1;
  int marker_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string buffer_;
  bool shutdown_ = false;
  bool pause_ = false;
};
