// The settings-file reader: the fuzz input is LACUNEX.CFG (or, by the first
// byte, no such file, or a folder of that name), read through the scripted
// console so that the message a failure shows never blocks. Whatever code it
// yields parses into rules within their ranges, and formatting them gives a
// code of seven digits that parses back to the same rules.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fuzz_support.h"
#include "documents/document.h"
#include "rules/rulesrecord.h"

namespace {

bool SameRules(const RulesRecord& a, const RulesRecord& b) {
  return a.placedWord == b.placedWord && a.symbolScreen == b.symbolScreen &&
         a.letterGroups == b.letterGroups && a.initialDisplay == b.initialDisplay &&
         a.displayTens == b.displayTens && a.consultations == b.consultations &&
         a.consultSeconds == b.consultSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const uint8_t mode = in.Next();
  const std::string_view file = in.Rest();
  fuzz::EmptyDrive();
  switch (mode % 8) {
    case 0: break;  // no settings file
    case 1: std::filesystem::create_directory(std::filesystem::path(fuzz::Drive()) / "LACUNEX.CFG"); break;
    case 2: fuzz::WriteDriveFile("lacunex.cfg", file); break;
    default: fuzz::WriteDriveFile("LACUNEX.CFG", file); break;
  }
  fuzz::ResetProgramState();
  rulesCode = "1220092";

  bool returned = false;
  Script script;
  script.Key('a').Key('b');
  RunResult run = fuzz::Run(script, [&] {
    ReadRulesSettings();
    returned = true;
  });
  fuzz::Check(returned || run.scriptEnded, "reading the settings stopped the program");
  fuzz::Check(rulesCode.size() <= kRulesCodeChars, "the code is too long");

  ParseRulesCode(Doc.rules);
  const RulesRecord parsed = Doc.rules;
  fuzz::Check(parsed.consultations >= 0 && parsed.consultations <= 9, "consultations out of range");
  fuzz::Check(parsed.displayTens >= 0 && parsed.displayTens <= 9, "reading time out of range");
  fuzz::Check(parsed.consultSeconds >= 1 && parsed.consultSeconds <= 10, "seconds out of range");
  FormatRulesCode(Doc.rules);
  fuzz::Check(rulesCode.size() == kRulesCodeChars, "a formatted code is not seven characters");
  for (char c : rulesCode.view()) fuzz::Check(c >= '0' && c <= '9', "a formatted code holds a non-digit");
  ParseRulesCode(Doc.rules);
  fuzz::Check(SameRules(parsed, Doc.rules), "the formatted code parses to other rules");
  return 0;
}
