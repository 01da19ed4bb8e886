// The zip writer, read back by unzip and by Python's zipfile: neither shares
// a line of code with it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platforms/zip.h"
#include "platforms/platformtest.h"
#include "support/host_folder.h"

namespace {

using platformtest::RunCommand;

// Builds archives in memory with BuildZip and judges them from outside: the bytes go into a
// temporary host folder, unzip tests and extracts them, and a Python script prints a line per
// entry, which must equal the lines computed here from kEntries. Hex keeps arbitrary contents on
// one line, clear of the tabs and line ends that separate the fields. The limits, the empty
// archive and the checksum are compared directly, an empty string being BuildZip's refusal.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The counter is an int because an unsigned char would wrap after 255 and the loop would never
// end.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Each entry covers an edge: a folder, contents of 70001 bytes (more than 16 bits can count), an
// empty file, a non-ASCII name with a space, and 512 bytes with NUL among them.
const std::vector<ZipEntry> kEntries = {
    {"h5p.json", "{\"title\":\"La cigale\"}"},
    {"content/", ""},
    {"content/content.json", std::string(70000, 'x') + "\n"},
    {"vide.txt", ""},
    {"contenu/fourmi é £.txt", "Qu'il fasse beau ou non\r\n"},
    {"binaire.bin", AllBytes() + AllBytes()},
};

TEST(Zip, UnzipAndPythonReadEveryEntryBackExactly) {
  HostFolder folder;
  const std::string zip = BuildZip(kEntries);
  ASSERT_FALSE(zip.empty());
  folder.Write("a.zip", zip);

  int status = 0;
  const std::string tested = RunCommand("unzip -t " + folder.At("a.zip") + " 2>&1", status);
  EXPECT_EQ(status, 0) << tested;
  EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;

  const std::string read = RunCommand("python3 " LACUNIER_SOURCE_DIR "/tests/platforms/zipread.py " +
                                   folder.At("a.zip") + " 2>&1",
                               status);
  ASSERT_EQ(status, 0) << read;
  std::string expected;
  for (const ZipEntry& e : kEntries) {
    const bool dir = e.name.back() == '/';
    // Three columns are the same for each entry. An empty entry has no hex digits, so its line
    // ends with a tab before the newline.
    expected += e.name + "\t800\t1980-01-01 00:00:00\t0\t" + (dir ? "True" : "False") + "\t" +
                Hex(e.bytes) + "\n";
  }
  EXPECT_EQ(read, expected);

  // unzip extracts the UTF-8 name as such, and the same bytes.
  const std::string extracted =
      RunCommand("cd " + folder.path() + " && mkdir x && cd x && unzip -q ../a.zip 2>&1", status);
  EXPECT_EQ(status, 0) << extracted;
  EXPECT_EQ(folder.Read("x/contenu/fourmi é £.txt"), "Qu'il fasse beau ou non\r\n");
  EXPECT_EQ(folder.Read("x/binaire.bin"), AllBytes() + AllBytes());
}

TEST(Zip, SameEntriesSameBytes) {
  // Fixed dates and attributes: a package made twice is the same file.
  EXPECT_EQ(BuildZip(kEntries), BuildZip(kEntries));
}

TEST(Zip, EmptyArchiveIsJustTheEndRecord) {
  HostFolder folder;
  const std::string zip = BuildZip({});
  // 22 bytes: the signature, then counts, sizes and offset that are all zero.
  EXPECT_EQ(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  folder.Write("e.zip", zip);
  int status = 0;
  const std::string read = RunCommand("python3 " LACUNIER_SOURCE_DIR "/tests/platforms/zipread.py " +
                                   folder.At("e.zip") + " 2>&1",
                               status);
  EXPECT_EQ(status, 0) << read;
  EXPECT_EQ(read, "");
}

TEST(Zip, Crc32CheckValues) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Zip, RefusesWhatNeedsZip64) {
  // The entry count is a 16-bit field: 65536 is refused, 65535 still fits. A name's length has the
  // same limit.
  std::vector<ZipEntry> many(65536, ZipEntry{"a", ""});
  EXPECT_EQ(BuildZip(many), "");
  many.pop_back();
  EXPECT_FALSE(BuildZip(many).empty());
  EXPECT_EQ(BuildZip({ZipEntry{std::string(65536, 'n'), ""}}), "");
}

}  // namespace
