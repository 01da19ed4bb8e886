#include "platforms/zip.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr std::uint32_t kVersionNeeded = 20;     // 2.0: folders, and the UTF-8 flag's readers
constexpr std::uint32_t kMadeByUnix = (3u << 8) | 20;
constexpr std::uint32_t kUtf8Names = 1u << 11;   // general purpose flag bit 11
constexpr std::uint32_t kDosTime = 0;            // 00:00:00
constexpr std::uint32_t kDosDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01

// The fields the local header and the central directory share, from
// "version needed" to the extra field's length.
void PutCommonFields(std::string& out, const ZipEntry& entry, std::uint32_t crc) {
  Put16(out, kVersionNeeded);
  Put16(out, kUtf8Names);
  Put16(out, 0);  // stored
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, crc);
  Put32(out, static_cast<std::uint32_t>(entry.bytes.size()));  // compressed size
  Put32(out, static_cast<std::uint32_t>(entry.bytes.size()));
  Put16(out, static_cast<std::uint32_t>(entry.name.size()));
  Put16(out, 0);  // no extra field
}

}  // namespace

unsigned long Crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string BuildZip(const std::vector<ZipEntry>& entries) {
  constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
  if (entries.size() > 0xFFFF) return {};
  std::uint64_t total = 22;
  for (const ZipEntry& e : entries) {
    if (e.name.size() > 0xFFFF || e.bytes.size() > kMax32) return {};
    total += 30 + 46 + 2 * e.name.size() + e.bytes.size();
  }
  // Every offset, the central directory's among them, must fit in 32 bits.
  if (total > kMax32) return {};

  std::string out;
  out.reserve(static_cast<std::size_t>(total));
  std::string central;
  for (const ZipEntry& e : entries) {
    const auto crc = static_cast<std::uint32_t>(Crc32(e.bytes));
    const auto offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034B50u);
    PutCommonFields(out, e, crc);
    out += e.name;
    out += e.bytes;

    const bool folder = !e.name.empty() && e.name.back() == '/';
    Put32(central, 0x02014B50u);
    Put16(central, kMadeByUnix);
    PutCommonFields(central, e, crc);
    Put16(central, 0);  // no comment
    Put16(central, 0);  // disk 0
    Put16(central, 0);  // internal attributes: binary
    // Unix mode in the high half (rw-r--r--, or rwxr-xr-x for a folder),
    // and the DOS folder bit in the low one.
    Put32(central, folder ? (0040755u << 16) | 0x10 : 0100644u << 16);
    Put32(central, offset);
    central += e.name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054B50u);
  Put16(out, 0);  // this disk
  Put16(out, 0);  // the central directory's disk
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);  // no comment
  return out;
}
