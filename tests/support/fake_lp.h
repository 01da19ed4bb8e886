// A stand-in for the spooler's lp, for the printer tests: a script in a
// folder of its own that each run records as job n (from 0): its arguments
// one per line, the printer variables it sees (LPDEST, PRINTER), its pid and
// its standard input. It writes a line on its standard error (which must
// never reach the screen), then ends with the status ExitWith set (0 at
// first), or hangs when told to. PATH is changed only by OnPath or Missing,
// and put back when the FakeLp goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/host_folder.h"

class FakeLp {
 public:
  FakeLp();
  ~FakeLp();
  FakeLp(const FakeLp&) = delete;
  FakeLp& operator=(const FakeLp&) = delete;

  // PATH with the stand-in first (then /usr/bin and /bin, for what it runs).
  std::string PathWithLp() const;
  // PATH of an empty folder: no lp at all.
  std::string PathWithoutLp() const;
  void OnPath() const;
  void Missing() const;

  void ExitWith(int status) const;
  void Hang(bool hang) const;
  // An lp that never reads its input (the printout's writer must not block).
  void ReadsInput(bool reads) const;

  int Jobs() const;
  std::string Args(int job) const;
  std::string Env(int job) const;
  std::string Input(int job) const;
  int Pid(int job) const;
  std::vector<std::string> Inputs() const;  // of every job so far

  const HostFolder& folder() const { return folder_; }

 private:
  HostFolder folder_;
  std::string savedPath_;
};
