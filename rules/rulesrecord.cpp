#include "rules/rulesrecord.h"

#include <algorithm>
#include <string>

#include "console/dos.h"

Str<kRulesCodeChars> rulesCode;
bool RulesLoaded = false;
bool RulesAttached = false;

namespace {

// Position p (from 1); past the end of a shorter code, NUL.
char CodeChar(int p) {
  return static_cast<std::size_t>(p) <= rulesCode.size() ? rulesCode[p - 1] : '\0';
}

int16_t CodeDigit(int p) {
  char c = CodeChar(p);
  return c >= '0' && c <= '9' ? static_cast<int16_t>(c - '0') : 0;
}

bool CannotStandInHeader(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127 || b == 0x9C;
}

char Digit(int value) { return static_cast<char>('0' + std::clamp(value, 0, 9)); }

}  // namespace

void ParseRulesCode(RulesRecord& rules) {
  rules.symbolScreen = CodeChar(1) == '2';
  rules.letterGroups = CodeChar(2) == '1';
  rules.initialDisplay = CodeChar(3) == '1';
  rules.consultations = CodeDigit(4);
  rules.displayTens = CodeDigit(5);
  rules.consultSeconds = static_cast<int16_t>(CodeDigit(6) + 1);
  rules.placedWord = CodeChar(7) == '1';
}

void FormatRulesCode(const RulesRecord& r) {
  char code[kRulesCodeChars] = {
      r.symbolScreen ? '2' : '1',
      r.letterGroups ? '1' : '2',
      r.initialDisplay ? '1' : '2',
      Digit(r.consultations),
      Digit(r.displayTens),
      Digit(r.consultSeconds - 1),
      r.placedWord ? '1' : '2',
  };
  rulesCode = std::string_view(code, kRulesCodeChars);
}

bool ReadRulesSettings() {
  TextFile f;
  std::string line;
  int code = FileOpenRead(f, "LACUNEX.CFG");
  if (code == kDosOk) {
    code = FileReadLine(f, line, kRulesCodeChars);  // empty at the end of the file
    FileClose(f);
  }
  // The code goes into the exercise header after a "£": a line feed, a
  // control character or a "£" in it would end or split the header, and the
  // rules would read back otherwise. Such a file is damaged.
  if (code != kDosOk || std::ranges::any_of(line, CannotStandInHeader)) return false;
  rulesCode = line;
  return true;
}
