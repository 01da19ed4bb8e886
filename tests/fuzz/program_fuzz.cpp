// The whole program driven by a token stream: RunLacunier on a drive that
// holds the sample work folder, the fuzz bytes becoming keys and clicks for
// the open dialog, the editor, the menu, the save flow and every message.
// The first byte chooses the command-line parameters and a way into a
// document, so that runs start past the open dialog more often than chance
// would take them there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "program/mainloop.h"
#include "fuzz_support.h"

#ifndef LACUNIER_EXAMPLES_DIR
#error "LACUNIER_EXAMPLES_DIR names the sample work folder"
#endif

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const uint8_t mode = in.Next();
  Script script;
  script.Key(' ');  // ends the intro
  switch (mode % 4) {
    case 1: script.Type("FABLE").Enter(); break;
    case 2: script.Type("NOUVEAU").Enter().Key('O'); break;
    case 3: script.Type("FABLE.LXX").Enter(); break;
    default: break;
  }
  fuzz::AppendEvents(in, script, 3000);

  fuzz::EmptyDrive();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(LACUNIER_EXAMPLES_DIR, ec))
    fs::copy(entry.path(), fs::path(fuzz::Drive()) / entry.path().filename(), ec);
  fuzz::ResetProgramState();

  RunOptions options;
  options.drive = fuzz::Drive();
  options.mouse = (mode & 4) == 0;
  if (mode & 8) options.params.push_back("c");
  if (mode & 16) options.params.push_back("h");
  RunResult run = RunScripted(script, [] { RunLacunier(); }, options);
  fuzz::Check(!run.exited || run.exitCode == 0, "the program ended with another code than 0");
  return 0;
}
