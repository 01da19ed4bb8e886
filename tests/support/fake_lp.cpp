/*
 * Builds a shell script named lp in a temporary folder and lets tests steer it and read what it
 * recorded. The two sides share only files: exit, hang and deaf tell the script what to do, and
 * the numbered files under jobs hold what each run saw. The script looks at the control files as
 * it runs, so they must be set before the job starts.
 */
#include "support/fake_lp.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

FakeLp::FakeLp() {
  const char* path = std::getenv("PATH");
  savedPath_ = path != nullptr ? path : "/usr/bin:/bin";
  folder_.MakeDirectory("bin");
  folder_.MakeDirectory("jobs");
  folder_.MakeDirectory("empty");
  const std::string d = folder_.path();
  // The run's number is the count of args files already there, so the first is 0 and the second 1.
  // The hanging case uses exec, which keeps the process id, so the recorded pid is that of the
  // sleeping process itself.
  folder_.Write("bin/lp",
                "#!/bin/sh\n"
                "d='" + d + "'\n"
                "n=$(ls \"$d/jobs\" | grep -c '^args')\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/jobs/args$n\"\n"
                "printf '%s\\n' \"LPDEST=$LPDEST\" \"PRINTER=$PRINTER\" > \"$d/jobs/env$n\"\n"
                "echo $$ > \"$d/jobs/pid$n\"\n"
                "[ -f \"$d/deaf\" ] || cat > \"$d/jobs/input$n\"\n"
                "echo 'lp: noise that must not reach the screen' >&2\n"
                "[ -f \"$d/hang\" ] && exec sleep 60\n"
                "[ -f \"$d/exit\" ] && exit $(cat \"$d/exit\")\n"
                "exit 0\n");
  chmod(folder_.At("bin/lp").c_str(), 0755);
}

FakeLp::~FakeLp() { setenv("PATH", savedPath_.c_str(), 1); }

std::string FakeLp::PathWithLp() const { return folder_.At("bin") + ":/usr/bin:/bin"; }
std::string FakeLp::PathWithoutLp() const { return folder_.At("empty"); }
void FakeLp::OnPath() const { setenv("PATH", PathWithLp().c_str(), 1); }
void FakeLp::Missing() const { setenv("PATH", PathWithoutLp().c_str(), 1); }

void FakeLp::ExitWith(int status) const { folder_.Write("exit", std::to_string(status)); }

namespace {
// The script tests only whether the file exists, so an empty one is enough; clearing a flag that
// was not set does no harm.
void Flag(const HostFolder& folder, std::string_view name, bool set) {
  if (set) folder.Write(name, "");
  else std::remove(folder.At(name).c_str());
}
}  // namespace

void FakeLp::Hang(bool hang) const { Flag(folder_, "hang", hang); }
void FakeLp::ReadsInput(bool reads) const { Flag(folder_, "deaf", !reads); }

// Counts up from 0 to the first missing args file. That file is made before the pid and input
// files, so a counted job may still be running.
int FakeLp::Jobs() const {
  int n = 0;
  while (folder_.Exists("jobs/args" + std::to_string(n))) ++n;
  return n;
}
std::string FakeLp::Args(int job) const { return folder_.Read("jobs/args" + std::to_string(job)); }
std::string FakeLp::Env(int job) const { return folder_.Read("jobs/env" + std::to_string(job)); }
std::string FakeLp::Input(int job) const { return folder_.Read("jobs/input" + std::to_string(job)); }
int FakeLp::Pid(int job) const { return std::stoi(folder_.Read("jobs/pid" + std::to_string(job))); }

std::vector<std::string> FakeLp::Inputs() const {
  std::vector<std::string> inputs;
  for (int n = 0; n < Jobs(); ++n) inputs.push_back(Input(n));
  return inputs;
}
