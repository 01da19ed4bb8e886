#include "editor/textchars.h"

#include <array>


namespace {

// What each byte is, looked up once: the editor asks for every character it
// draws, marks or types.
enum : uint8_t { kKept = 1, kBetweenWords = 2 };

const std::array<uint8_t, 256> kKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (char c : TextFileChars) kinds[static_cast<unsigned char>(c)] |= kKept;
  kinds[' '] |= kBetweenWords;
  for (char c : SeparatorChars) kinds[static_cast<unsigned char>(c)] |= kBetweenWords;
  return kinds;
}();

uint8_t Kind(char c) { return kKinds[static_cast<unsigned char>(c)]; }

// Typed characters the file cannot keep but has an obvious stand-in for.
struct StandIn {
  char typed;
  char kept;
};
constexpr StandIn kStandIns[] = {
    {'\xAE', '"'},  {'\xAF', '"'},  // « »
    {'`', '\''},    {'\xFF', ' '},  // grave accent as apostrophe, no-break space
    {'\x90', 'E'},  {'\x80', 'C'},  {'\x8F', 'A'},  // É Ç Å
    {'\x86', 'a'},  {'\x8D', 'i'},  {'\x95', 'o'},  {'\x98', 'y'},  // å ì ò ÿ
};

}  // namespace

bool IsTextFileChar(char c) { return (Kind(c) & kKept) != 0; }

bool IsSeparatorOrBlank(char c) { return (Kind(c) & kBetweenWords) != 0; }

char KeptCharacter(char c) {
  if (IsTextFileChar(c)) return c;
  for (const StandIn& s : kStandIns)
    if (s.typed == c) return s.kept;
  return 0;
}
