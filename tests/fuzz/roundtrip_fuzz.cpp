// Saved as shown, from fuzz bytes: the bytes choose the document to start
// from and the edit pass (tests/support/roundtrip.h), which is then saved,
// loaded, edited, saved and loaded again. Any difference between what was
// shown and what came back, or between two saves, traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "support/roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  roundtrip::Source in(data, size);
  const roundtrip::Case c = roundtrip::MakeCase(in);
  const std::string what = roundtrip::Check(c, fuzz::Drive());
  if (!what.empty()) {
    std::fprintf(stderr, "%s\n%s", what.c_str(), roundtrip::Describe(c).c_str());
    fuzz::Fail("what was saved is not what was shown");
  }
  return 0;
}
