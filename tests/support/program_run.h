// The whole program run through the scripted console on a host folder, as
// the tests of bad input and of faults found by fuzzing drive it.
#pragma once

#include <string>
#include <string_view>

#include "console/scripted.h"
#include "documents/mainloop.h"
#include "documents/textfile.h"
#include "support/host_folder.h"

namespace program_run {

// A script whose first key ends the intro; it is still waiting when the
// open dialog starts, which throws it away.
inline Script Started() {
  Script s;
  s.Key(' ');
  return s;
}

// RunLacunier with folder as drive C:.
inline RunResult RunProgram(const Script& script, const HostFolder& folder) {
  RunOptions o;
  o.drive = folder.path();
  return RunScripted(script, [] { RunLacunier(); }, o);
}

// One text line as the writer stores it, scrambled with key.
inline std::string StoredLine(std::string_view text, std::string_view key) {
  return Scramble(text, key).str() + "\r\n";
}

}  // namespace program_run
