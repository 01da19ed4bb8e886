// Shared by the platform format tests: running the outside tools that read
// what the writers made, and exercises written in a short notation.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "docfiles.h"

namespace platformtest {

// What a shell command printed on stdout; status gets its exit code (-1
// when it could not run).
inline std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Line i of the store from a notation where "[word]" is a gap and every
// other word is shown (code page 437).
inline void SetNotedLine(int i, std::string_view notation) {
  std::string text, marks;
  bool gap = false;
  for (char c : notation) {
    if (c == '[' || c == ']') {
      gap = c == '[';
      continue;
    }
    text += c;
    marks += gap ? ' ' : 'x';
  }
  docfiles::SetLine(i, text, marks);
}

}  // namespace platformtest
