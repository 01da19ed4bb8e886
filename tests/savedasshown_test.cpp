// The randomized round trip: documents the editor can make, marked by every
// marking command, saved and loaded back (tests/support/roundtrip.h). A
// failure prints its seed and the keys it sent. LACUNIER_ROUNDTRIP_SEED runs
// that seed alone; LACUNIER_ROUNDTRIP_RUNS tries more seeds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/host_folder.h"
#include "support/roundtrip.h"

namespace {

TEST(SavedAsShown, RandomDocumentsEditedMarkedSavedAndLoaded) {
  int runs = 150;
  if (const char* r = std::getenv("LACUNIER_ROUNDTRIP_RUNS")) runs = std::max(1, std::atoi(r));
  uint32_t first = 20261221;
  if (const char* s = std::getenv("LACUNIER_ROUNDTRIP_SEED")) {
    first = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    runs = 1;
  }
  HostFolder drive;
  for (int run = 0; run < runs; ++run) {
    const uint32_t seed = first + static_cast<uint32_t>(run);
    roundtrip::Source source(seed);
    const roundtrip::Case c = roundtrip::MakeCase(source);
    const std::string what = roundtrip::Check(c, drive.path());
    if (!what.empty()) {
      ADD_FAILURE() << "seed " << seed << ": " << what << "\n" << roundtrip::Describe(c);
      return;
    }
  }
}

}  // namespace
