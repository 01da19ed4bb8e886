// The terminal back end: shows the screen memory on the user's terminal
// through our renderer (console/terminal/renderer.h) and reads the terminal's
// bytes itself (console/keydecoder.h) to feed the keyboard and the
// mouse driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/backend.h"

struct TerminalOptions {
  // Both -1: the controlling terminal (/dev/tty), or standard input and
  // output when they are one. Otherwise the terminal is these descriptors
  // (tests give a pty); they stay open after Stop.
  int inputFd = -1;
  int outputFd = -1;
  // The terminal type; empty: $TERM.
  std::string term;
  // Signals (those that end the program, SIGWINCH, SIGTSTP, SIGCONT and the
  // fatal ones) are caught only when asked; a test that runs the back end in its own
  // process leaves them alone.
  bool handleSignals = true;
  // Ask the terminal for mouse reports. The environment variable
  // LACUNIER_MOUSE=0 (or "off", "non") also says no.
  bool mouse = true;
  // Draw in ASCII and the terminal's line drawing, as on a system without
  // any UTF-8 locale (tests of that fallback).
  bool ascii = false;
};

class TerminalBackend final : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes the terminal: the alternate screen, raw mode, the keyboard and
  // mouse modes. False, with the reason in French in error, when there is no
  // terminal to take.
  bool Start(const TerminalOptions& options, std::string* error);
  // Puts every mode back as it was; does nothing when not started.
  // A signal that ends the program or the terminal gone, noticed in a wait,
  // runs the program's hangup handler (console/backend.h) first, with the
  // screen no longer updated (a wait for input inside it ends the process at
  // once), then stops and ends the process with 0. SIGTSTP hands the
  // terminal back until SIGCONT. A fatal signal puts the terminal back with
  // the bytes prepared at Start and is raised again.
  void Stop();
  // Sends the cells of the screen memory that changed since the last call
  // (everything after a resize).
  void Present();

  void Poll(int waitMs) override;
  void Sleep(int ms) override;
  void Step(int ms) override;
  uint64_t Milliseconds() override;
  uint32_t TimeSeed() override;
  void Bell() override;
  bool MouseAvailable() override;
  [[noreturn]] void Exit(int code) override;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

// The program's entry on the terminal: sets the parameters, takes the
// terminal, runs program, puts the terminal back and returns the exit code
// (0 when program returns; 1, with a message, when there is no terminal).
int RunInTerminal(int argc, char** argv, void (*program)());
