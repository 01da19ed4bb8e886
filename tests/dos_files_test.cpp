// DOS file services on a temporary folder as drive C:.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "support/host_folder.h"

namespace {

using Entry = std::pair<std::string, int>;  // name, attributes

// FindFirst and FindNext report through the global DosError, and the loop ends at any value but 0.
// A bad path therefore gives the same empty list as a mask without matches; tests that care about
// the reason call FindFirst themselves.
std::vector<Entry> Search(std::string_view mask, uint8_t attr) {
  std::vector<Entry> found;
  SearchRec rec;
  FindFirst(mask, attr, rec);
  while (DosError == 0) {
    found.emplace_back(rec.name, rec.attr);
    FindNext(rec);
  }
  return found;
}

std::vector<std::string> SearchNames(std::string_view mask, uint8_t attr) {
  std::vector<std::string> names;
  for (const Entry& e : Search(mask, attr)) names.push_back(e.first);
  return names;
}

// Each line is closed with "|", so "ab" CR LF "cd" comes back as "ab|cd|", whether or not the last
// line had an end. The code passed out is that of the opening, 0 included, so one variable can
// serve several calls.
std::string ReadWhole(std::string_view dosPath, int* error = nullptr) {
  TextFile f;
  int e = FileOpenRead(f, dosPath);
  if (error != nullptr) *error = e;
  if (e != kDosOk) return "<error>";
  std::string all, line;
  while (!FileAtEnd(f)) {
    FileReadLine(f, line);
    all += line + "|";
  }
  FileClose(f);
  return all;
}

// Goes by the leading dot alone, which is enough because a dot file is no valid DOS name and the
// tests that call this create none themselves.
std::vector<std::string> Temporaries(const HostFolder& folder, std::string_view dir = "") {
  std::vector<std::string> temps;
  for (const std::string& n : folder.Names(dir)) {
    if (n.starts_with(".")) temps.push_back(n);
  }
  return temps;
}

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive is a folder below the test folder, so that something lies
    // above its root.
    folder_.MakeDirectory("drive");
    // Bait above the drive's root: a path that climbed too far would read or overwrite this file.
    folder_.Write("SECRET.TXT", "outside\r\n");
    SetDriveRoot(folder_.At("drive"));
  }
  // The result is relative to the test folder, not absolute. System calls need the host path,
  // hence the doubled folder_.At(At(name)) in the tests below.
  std::string At(std::string_view relative) const { return "drive/" + std::string(relative); }
  void Write(std::string_view relative, std::string_view bytes) const { folder_.Write(At(relative), bytes); }
  std::string Read(std::string_view relative) const { return folder_.Read(At(relative)); }

  HostFolder folder_;
};

TEST(DosNames, WildcardMatchTable) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "FABLE.LXO", true},   {"*.*", "README", true},      {"*.*", "..", true},
      {"*", "README", true},        {"*", "FABLE.LXO", false},    {"*.", "README", true},
      {"*.", "FABLE.LXO", false},   {"*.", "..", true},           {"*.LX*", "FABLE.LXO", true},
      {"*.lx*", "fable.lxd", true}, {"*.LX*", "FABLE.TXT", false}, {"*.LX*", "..", false},
      {"F*.LXO", "FABLE.LXO", true}, {"F*E.LXO", "FOO.LXO", true},  // after "*" nothing counts
      {"?ABLE.LXO", "FABLE.LXO", true}, {"?ABLE.LXO", "ABLE.LXO", false},
      {"FABLE?.LXO", "FABLE.LXO", true},  // "?" at the end also matches nothing
      {"F?BLE.LXO", "FBLE.LXO", false},   {"FABLE.LX?", "FABLE.LX", true},
      {"FABLE.?", "FABLE.LXO", false},    {"FABLE.???", "FABLE", true},
      {"*._*", "MOTS._01", true},         {"*._*", "MOTS.L_1", false},
      {"FABLE", "FABLE", true},           {"FABLE", "FABLE.LXO", false},
      {"LONGNAMEXYZ.LXO", "LONGNAME.LXO", true},  // DOS cuts the mask to 8.3
      {"*.*", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
  }
}

TEST(DosNames, ValidAndShortForms) {
  // The longest form allowed is eight characters, a dot and three more. Byte 82 is "é" in code
  // page 437 and counts as a letter.
  for (const char* ok : {"FABLE.LXO", "a", "12345678.123", "$#&-_@!.~{}", "\x82T\x82.TXT"}) {
    EXPECT_TRUE(IsValid83Name(ok)) << ok;
  }
  for (const char* bad : {"", ".HIDDEN", "TOOLONGNAME", "A.LONG", "A.B.C", "A B", "A+B", "NAME.", ".", "..",
                          "A*", "A?B", "DIR\\X"}) {
    EXPECT_FALSE(IsValid83Name(bad)) << bad;
  }
  // Conversion cuts rather than refuses: blanks vanish, "+" and "=" become "_", and only the first
  // dot separates, so "a.b.c" gives "A.BC". With nothing before the dot the whole result is empty.
  // Byte 82 stays as it is, since only the plain letters are capitalised.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"fable.lxo", "FABLE.LXO"},        {"longfilename.text", "LONGFILE.TEX"},
      {"my file.txt", "MYFILE.TXT"},     {"a+b=c.lxo", "A_B_C.LXO"},
      {"name.", "NAME"},                 {"a.b.c", "A.BC"},
      {".lxo", ""},                      {"", ""},
      {"\x82t\x82.txt", "\x82T\x82.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(To83Name(c.in), c.out) << c.in;
}

// Expansion works on the text alone, with the root as current folder. In "..\..\A\.\B\..\C" the
// leading climbs stop at the root, "." disappears and B is cancelled by the ".." after it, which
// leaves C:\A\C. An ending backslash is kept and marks a folder.
TEST(DosPaths, ExpandTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"fable.lxo", "C:\\FABLE.LXO"},
      {"cours\\fable.lxo", "C:\\COURS\\FABLE.LXO"},
      {"\\cours\\x", "C:\\COURS\\X"},
      {"C:\\COURS\\..\\FABLE.LXO", "C:\\FABLE.LXO"},
      {"..\\X", "C:\\X"},
      {"..\\..\\A\\.\\B\\..\\C", "C:\\A\\C"},
      {"c:cours\\", "C:\\COURS\\"},
      {"C:\\COURS\\", "C:\\COURS\\"},
      {"C:\\COURS\\..", "C:\\"},
      {"*.lx*", "C:\\*.LX*"},
      {"", "C:\\"},
      {".", "C:\\"},
      {"C:", "C:\\"},
      {"d:\\x\\", "D:\\X\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.in), c.out) << c.in;
}

// The three parts joined give back the input: the folder keeps its last backslash or colon and the
// extension its dot. ".." counts as a name, not as an empty name with an extension.
TEST(DosPaths, SplitTable) {
  struct Case {
    const char* in;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\COURS\\FABLE.LXO", "C:\\COURS\\", "FABLE", ".LXO"},
      {"C:FABLE.LXO", "C:", "FABLE", ".LXO"},
      {"FABLE", "", "FABLE", ""},
      {"FABLE.", "", "FABLE", "."},
      {"C:\\COURS\\", "C:\\COURS\\", "", ""},
      {"C:\\*.LX*", "C:\\", "*", ".LX*"},
      {"COURS\\..", "COURS\\", "..", ""},
  };
  for (const Case& c : cases) {
    PathParts p = SplitPath(c.in);
    EXPECT_EQ(p.dir, c.dir) << c.in;
    EXPECT_EQ(p.name, c.name) << c.in;
    EXPECT_EQ(p.ext, c.ext) << c.in;
  }
}

// Files whose host names have no 8.3 form stay invisible instead of being shortened, so a listed
// name can be opened as it stands. The folder is absent too, because attribute 0 asks for files
// only.
TEST_F(DosFiles, OnlyValidNamesAreSeenInUpperCase) {
  Write("fable.lxo", "f");
  Write("Notes.Txt", "n");
  Write("toolongname.txt", "x");
  Write(".profile", "x");
  Write("a b.txt", "x");
  Write("a.b.c", "x");
  Write("\xff.txt", "x");          // not UTF-8: no code page 437 name
  Write("\xc3\xa9t\xc3\xa9.txt", "x");  // "été.txt"
  folder_.MakeDirectory(At("cours"));
  EXPECT_EQ(SearchNames("*.*", 0), (std::vector<std::string>{"FABLE.LXO", "NOTES.TXT", "\x82T\x82.TXT"}));
  // The name is given in code page 437 while the host stores it in UTF-8, so the lookup has to
  // convert between them.
  EXPECT_EQ(ReadWhole("\x82T\x82.TXT"), "x|");
}

// The directory attribute adds folders to the files and does not replace them; callers that want
// folders alone must still test each entry.
TEST_F(DosFiles, AttributeFilter) {
  Write("fable.lxo", "f");
  folder_.MakeDirectory(At("cours"));
  folder_.MakeDirectory(At("cours/sous"));
  Write("cours/x.lxo", "x");
  folder_.MakeDirectory(At("rep.d"));
  EXPECT_EQ(Search("*.*", 0), (std::vector<Entry>{{"FABLE.LXO", kAttrArchive}}));
  // The root has no "." and "..".
  EXPECT_EQ(Search("*.*", kAttrDirectory),
            (std::vector<Entry>{{"COURS", kAttrDirectory}, {"FABLE.LXO", kAttrArchive}, {"REP.D", kAttrDirectory}}));
  // REP.D drops out because "*." accepts only names without an extension, and FABLE.LXO for the
  // same reason.
  EXPECT_EQ(Search("*.", kAttrDirectory), (std::vector<Entry>{{"COURS", kAttrDirectory}}));
  EXPECT_EQ(Search("C:\\COURS\\*.", kAttrDirectory),
            (std::vector<Entry>{{".", kAttrDirectory}, {"..", kAttrDirectory}, {"SOUS", kAttrDirectory}}));
  // The hidden and system bits do not bring in folders, so SOUS stays out.
  EXPECT_EQ(Search("cours\\*.*", kAttrHidden | kAttrSystem), (std::vector<Entry>{{"X.LXO", kAttrArchive}}));
}

TEST_F(DosFiles, ReadOnlyBit) {
  Write("fixe.txt", "x");
  // A file without write permission shows the read-only attribute. The refusal below has to come
  // from that check: saving replaces the file by a rename, for which the host asks only the
  // folder's permission.
  chmod(folder_.At(At("fixe.txt")).c_str(), 0444);
  EXPECT_EQ(Search("FIXE.TXT", 0), (std::vector<Entry>{{"FIXE.TXT", kAttrArchive | kAttrReadOnly}}));
  TextFile f;
  EXPECT_EQ(FileCreate(f, "FIXE.TXT"), kDosAccessDenied);
  EXPECT_EQ(Read("fixe.txt"), "x");
}

// A missing match and a bad folder give different codes. Once a search is exhausted, calling
// FindNext again repeats "no more files", so an extra call does no harm.
TEST_F(DosFiles, SearchFailures) {
  Write("fable.lxo", "f");
  folder_.MakeDirectory(At("cours"));
  SearchRec rec;
  FindFirst("*.TXT", kAttrAnyFile, rec);
  EXPECT_EQ(DosError, kDosNoMoreFiles);
  FindFirst("NOPE\\*.*", kAttrAnyFile, rec);
  EXPECT_EQ(DosError, kDosPathNotFound);
  FindFirst("C*\\*.*", kAttrAnyFile, rec);  // wildcards in the directory part
  EXPECT_EQ(DosError, kDosPathNotFound);
  FindFirst("FABLE.LXO\\*.*", kAttrAnyFile, rec);  // a file is no directory
  EXPECT_EQ(DosError, kDosPathNotFound);
  FindFirst("D:\\*.*", kAttrAnyFile, rec);
  EXPECT_NE(DosError, kDosOk);
  FindFirst("FABLE.LXO", 0, rec);
  EXPECT_EQ(DosError, kDosOk);
  EXPECT_EQ(rec.name, "FABLE.LXO");
  FindNext(rec);
  EXPECT_EQ(DosError, kDosNoMoreFiles);
  FindNext(rec);
  EXPECT_EQ(DosError, kDosNoMoreFiles);
}

TEST_F(DosFiles, LookupsIgnoreCase) {
  folder_.MakeDirectory(At("Cours"));
  Write("Cours/Fable.Lxo", "texte\r\n");
  EXPECT_EQ(ReadWhole("C:\\COURS\\FABLE.LXO"), "texte|");
  EXPECT_EQ(ReadWhole("cours\\fable.lxo"), "texte|");
  EXPECT_EQ(ReadWhole("\\COURS\\FABLE.LXO"), "texte|");
  EXPECT_EQ(SearchNames("c:\\cours\\f*.*", 0), (std::vector<std::string>{"FABLE.LXO"}));
  // The code tells which part of the path failed: a missing file, a missing folder on the way,
  // another drive, or a folder opened as if it were a file.
  int error = 0;
  ReadWhole("COURS\\AUTRE.LXO", &error);
  EXPECT_EQ(error, kDosFileNotFound);
  ReadWhole("AILLEURS\\FABLE.LXO", &error);
  EXPECT_EQ(error, kDosPathNotFound);
  ReadWhole("D:\\COURS\\FABLE.LXO", &error);
  EXPECT_EQ(error, kDosInvalidDrive);
  ReadWhole("COURS", &error);
  EXPECT_EQ(error, kDosAccessDenied);
}

// The host can hold several spellings that DOS sees as one name. The one in capitals wins for
// listing, reading and writing alike, so a save goes to the file that was read and leaves the
// other spellings alone.
TEST_F(DosFiles, NamesDifferingOnlyByCase) {
  Write("ok.lxo", "lower\r\n");
  Write("OK.LXO", "upper\r\n");
  Write("Ok.lxo", "mixed\r\n");
  EXPECT_EQ(SearchNames("*.*", 0), (std::vector<std::string>{"OK.LXO"}));
  EXPECT_EQ(ReadWhole("ok.lxo"), "upper|");
  TextFile f;
  ASSERT_EQ(FileCreate(f, "ok.lxo"), kDosOk);
  FileWriteLine(f, "new");
  ASSERT_EQ(FileClose(f), kDosOk);
  EXPECT_EQ(Read("OK.LXO"), "new\r\n");
  EXPECT_EQ(Read("ok.lxo"), "lower\r\n");
  EXPECT_EQ(ReadWhole("OK.LXO"), "new|");
}

TEST_F(DosFiles, DotDotNeverClimbsAboveTheRoot) {
  Write("fable.lxo", "root\r\n");
  folder_.MakeDirectory(At("cours"));
  EXPECT_EQ(ReadWhole("..\\FABLE.LXO"), "root|");
  // The first ".." cancels COURS and the second finds nothing left to climb, so the path means
  // C:\FABLE.LXO.
  EXPECT_EQ(ReadWhole("C:\\COURS\\..\\..\\FABLE.LXO"), "root|");
  int error = 0;
  ReadWhole("..\\SECRET.TXT", &error);
  EXPECT_EQ(error, kDosFileNotFound);
  EXPECT_EQ(SearchNames("..\\*.*", 0), (std::vector<std::string>{"FABLE.LXO"}));
  TextFile f;
  // Writing obeys the same limit as reading: both climbs are absorbed and a new SECRET.TXT appears
  // in the drive, while the one above keeps its bytes.
  ASSERT_EQ(FileCreate(f, "..\\..\\SECRET.TXT"), kDosOk);
  FileWriteLine(f, "inside");
  ASSERT_EQ(FileClose(f), kDosOk);
  EXPECT_EQ(folder_.Read("SECRET.TXT"), "outside\r\n");
  EXPECT_EQ(Read("SECRET.TXT"), "inside\r\n");
}

// New files get capitals and the 8.3 form, but an existing folder keeps its host spelling: "cours"
// is used as found.
TEST_F(DosFiles, CreatedNamesAreUpperCase83) {
  folder_.MakeDirectory(At("cours"));
  TextFile f;
  ASSERT_EQ(FileCreate(f, "cours\\nouveau.lxo"), kDosOk);
  FileWriteLine(f, "a");
  ASSERT_EQ(FileClose(f), kDosOk);
  ASSERT_EQ(FileCreate(f, "longfilename.text"), kDosOk);
  FileWriteLine(f, "b");
  ASSERT_EQ(FileClose(f), kDosOk);
  ASSERT_EQ(FileCreate(f, Cp437("café.txt")), kDosOk);
  // Closing without having written a line still produces the file, empty.
  ASSERT_EQ(FileClose(f), kDosOk);
  EXPECT_EQ(folder_.Names("drive/cours"), (std::vector<std::string>{"NOUVEAU.LXO"}));
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"CAF\xc3\xa9.TXT", "LONGFILE.TEX", "cours"}));
  // What was written under the long name reads back under it and its 8.3 form.
  EXPECT_EQ(ReadWhole("longfilename.text"), "b|");
  EXPECT_EQ(ReadWhole("LONGFILE.TEX"), "b|");
  // In order: no name before the dot, wildcards in either place, another drive, a missing folder,
  // and the name of a folder. The listing afterwards shows that a refused call leaves nothing
  // behind.
  for (const char* bad : {".lxo", "*.txt", "A?.TXT", "D:\\X.TXT", "NOPE\\X.TXT", "cours"}) {
    EXPECT_NE(FileCreate(f, bad), kDosOk) << bad;
  }
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"CAF\xc3\xa9.TXT", "LONGFILE.TEX", "cours"}));
}

TEST_F(DosFiles, OnlyCarriageReturnEndsALine) {
  // A CR ends the line and takes at most one LF with it. So "ef" CR CR LF is "ef" and an empty
  // line, and the second LF after "gh" opens the next line. A lone LF and the end-of-file
  // character 1A are ordinary text.
  Write("t.txt", std::string("ab\r\ncd\n\x1a\r" "ef\r\r\ngh\r\n\nij"));
  TextFile f;
  ASSERT_EQ(FileOpenRead(f, "T.TXT"), kDosOk);
  std::vector<std::string> lines;
  std::string line;
  while (!FileAtEnd(f)) {
    ASSERT_EQ(FileReadLine(f, line), kDosOk);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd\n\x1a", "ef", "", "gh", "\nij"}));
  // Reading past the end succeeds with an empty line, so a loop has to ask FileAtEnd and cannot
  // rely on an error to stop.
  EXPECT_EQ(FileReadLine(f, line), kDosOk);
  EXPECT_EQ(line, "");
  EXPECT_EQ(FileClose(f), kDosOk);
}

// The default limit is 255 characters, and the last argument sets another. The rest of a cut line
// is skipped up to its end: "abcdef" read with limit 3 gives "abc", and the next read starts after
// its CR LF instead of at "def".
TEST_F(DosFiles, OverlongLineIsCutAndItsRestSkipped) {
  Write("t.txt", std::string(300, 'x') + "\r\nnext\r\nabcdef\r\n\nz");
  TextFile f;
  ASSERT_EQ(FileOpenRead(f, "T.TXT"), kDosOk);
  std::string line;
  FileReadLine(f, line);
  EXPECT_EQ(line, std::string(255, 'x'));
  FileReadLine(f, line);
  EXPECT_EQ(line, "next");
  FileReadLine(f, line, 3);
  EXPECT_EQ(line, "abc");
  FileReadLine(f, line, 3);
  EXPECT_EQ(line, "\nz");
  EXPECT_TRUE(FileAtEnd(f));
}

TEST_F(DosFiles, LineEndAcrossReadBuffers) {
  // CR LF pairs straddling every plausible buffer boundary: one LF each.
  std::string bytes;
  std::vector<std::string> expected;
  // With 4095 letters the CR is at offset 4095 and its LF at 4096, just across the edge of a
  // 4096-byte buffer. The reader must remember the CR over the refill, or that LF would open the
  // next line.
  for (std::size_t len : {4095u, 8191u, 65535u, 65534u, 10u}) {
    std::string l(len, 'a');
    bytes += l + "\r\n";
    expected.push_back(l.substr(0, 255));
  }
  // An LF that follows a complete CR LF belongs to the last line, which catches a reader that
  // swallows more than one.
  bytes += "\nlast";
  expected.push_back("\nlast");
  Write("big.txt", bytes);
  TextFile f;
  ASSERT_EQ(FileOpenRead(f, "BIG.TXT"), kDosOk);
  std::vector<std::string> lines;
  std::string line;
  while (!FileAtEnd(f)) {
    FileReadLine(f, line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, expected);
}

TEST_F(DosFiles, WriteReplacesOnlyAtClose) {
  Write("fable.lxo", "old\r\n");
  TextFile f;
  ASSERT_EQ(FileCreate(f, "FABLE.LXO"), kDosOk);
  EXPECT_EQ(FileWriteLine(f, std::string("a\x1a\n", 3)), kDosOk);
  EXPECT_EQ(FileWriteLine(f, ""), kDosOk);
  // Until the close the new lines are in a temporary, so anyone reading the file still gets the
  // complete old version.
  EXPECT_EQ(Read("fable.lxo"), "old\r\n");
  EXPECT_EQ(FileClose(f), kDosOk);
  // Seven bytes: the three given, unchanged, then CR LF for that line and CR LF for the empty one.
  // The explicit length makes the count visible.
  EXPECT_EQ(Read("fable.lxo"), std::string("a\x1a\n\r\n\r\n", 7));
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"fable.lxo"}));

  ASSERT_EQ(FileCreate(f, "FABLE.LXO"), kDosOk);
  FileWriteLine(f, "abandoned");
  FileAbandon(f);
  EXPECT_EQ(Read("fable.lxo"), std::string("a\x1a\n\r\n\r\n", 7));
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"fable.lxo"}));
  // Abandoning closes the handle, so later writes and closes report that no file is open instead
  // of touching the disk.
  EXPECT_EQ(FileWriteLine(f, "x"), kDosFileNotOpen);
  EXPECT_EQ(FileClose(f), kDosFileNotOpen);
  {
    TextFile dropped;  // going out of scope unclosed is abandoning
    ASSERT_EQ(FileCreate(dropped, "FABLE.LXO"), kDosOk);
    FileWriteLine(dropped, "lost");
  }
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"fable.lxo"}));
  EXPECT_EQ(Read("fable.lxo"), std::string("a\x1a\n\r\n\r\n", 7));
}

TEST_F(DosFiles, FailedRenameKeepsTheOldFile) {
  Write("fable.lxo", "old\r\n");
  TextFile f;
  ASSERT_EQ(FileCreate(f, "FABLE.LXO"), kDosOk);
  FileWriteLine(f, "new");
  std::vector<std::string> temps = Temporaries(folder_, "drive");
  // The single temporary lies in the same folder as its target, which keeps the final rename
  // within one file system.
  ASSERT_EQ(temps.size(), 1u);
  // With the temporary gone the rename at close has nothing to move. The failure must be returned,
  // and the old file must not have been removed beforehand.
  ASSERT_EQ(unlink(folder_.At(At(temps[0])).c_str()), 0);
  EXPECT_NE(FileClose(f), kDosOk);
  EXPECT_EQ(Read("fable.lxo"), "old\r\n");
}

TEST_F(DosFiles, FullDiskKeepsTheOldFile) {
  Write("fable.lxo", "old\r\n");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise that again up to the hard limit
  // when the test is done.
  small.rlim_cur = 1000;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  // Passing the size limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
  // the write fail with an error that the file services can report.
  sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TextFile f;
  int create = FileCreate(f, "FABLE.LXO");
  int write = kDosOk;
  // Up to 2000 lines of 72 bytes, about 144,000 in all, go far beyond the limit of 1000 even if
  // lines are gathered in a buffer first. The loop stops at the first error.
  for (int i = 0; i < 2000 && write == kDosOk; ++i) write = FileWriteLine(f, std::string(70, 'x'));
  int close = FileClose(f);
  // The limit applies to whatever this process writes, a log of the test included, so it is lifted
  // before the first check. That is why the three results are kept in variables.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(create, kDosOk);
  EXPECT_EQ(write, kDosDiskFull);
  // The close reports the earlier failure again and does not install the incomplete file, so a
  // caller that checks only the close still learns of it.
  EXPECT_EQ(close, kDosDiskFull);
  EXPECT_EQ(Read("fable.lxo"), "old\r\n");
  EXPECT_TRUE(Temporaries(folder_, "drive").empty());
}

TEST_F(DosFiles, CreateInAFolderThatIsAFile) {
  Write("fable.lxo", "old\r\n");
  TextFile f;
  // A file in the place of a folder counts as a missing path, the same answer as for a folder that
  // does not exist.
  EXPECT_EQ(FileCreate(f, "FABLE.LXO\\X.TXT"), kDosPathNotFound);
  EXPECT_EQ(Read("fable.lxo"), "old\r\n");
}

TEST_F(DosFiles, ReadOnlyFolder) {
  folder_.MakeDirectory(At("fixe"));
  Write("fixe/a.txt", "old\r\n");
  chmod(folder_.At(At("fixe")).c_str(), 0555);
  if (geteuid() == 0) GTEST_SKIP() << "root writes in every folder";
  TextFile f;
  // The file itself could be written, but a save first creates its temporary in the folder, and
  // that is refused.
  EXPECT_EQ(FileCreate(f, "FIXE\\A.TXT"), kDosAccessDenied);
  EXPECT_EQ(Read("fixe/a.txt"), "old\r\n");
}

TEST_F(DosFiles, PipesAreNeverListedNorOpened) {
  ASSERT_EQ(mkfifo(folder_.At(At("pipe.txt")).c_str(), 0666), 0);
  ASSERT_EQ(mkfifo(folder_.At(At("TUBE")).c_str(), 0666), 0);
  Write("fable.lxo", "f");
  EXPECT_EQ(SearchNames("*.*", kAttrAnyFile), (std::vector<std::string>{"FABLE.LXO"}));
  int error = 0;
  ReadWhole("PIPE.TXT", &error);  // would block forever if it were opened
  EXPECT_NE(error, kDosOk);
  ReadWhole("TUBE", &error);
  EXPECT_NE(error, kDosOk);
  TextFile f;
  // The rename at the end of a save would put a plain file in the pipe's place, so creation is
  // refused beforehand; the stat below confirms that it is still a pipe.
  EXPECT_EQ(FileCreate(f, "TUBE"), kDosAccessDenied);
  struct stat st {};
  ASSERT_EQ(stat(folder_.At(At("TUBE")).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace

namespace {

// A pid that no process has: a child that has ended and been reaped.
pid_t EndedProcess() {
  pid_t child = fork();
  // _exit ends the child at once, without running the exit handlers or flushing the output buffers
  // it inherited from the test program.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child keeps its process number and would still seem to exist.
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(DosFiles, ASaveRemovesTheTemporariesOfKilledSaves) {
  // A save killed before its rename leaves .lacunier-PID-N.tmp behind; the
  // next save into that folder removes those whose process has gone, and
  // nothing else.
  const std::string dead = std::to_string(EndedProcess());
  // The parent of the test program stands in for another running program, as its process number is
  // in use during the test.
  const std::string alive = std::to_string(getppid());
  folder_.MakeDirectory(At("cours"));
  const std::vector<std::string> kept = {
      ".lacunier-" + alive + "-1.tmp",   // a save under way in another program
      ".lacunier-" + dead + "-2.tmp.x",  // not one of ours
      ".lacunier-x-2.tmp",
      ".lacunier--2.tmp",
      "lacunier-" + dead + "-2.tmp",
      "fable.lxo",
  };
  for (const std::string& name : kept) Write("cours/" + name, "x");
  // Two leftovers of the dead process, one with bytes and one empty: size plays no part in the
  // decision, only the form of the name and the process number.
  Write("cours/.lacunier-" + dead + "-1.tmp", "half a save");
  Write("cours/.lacunier-" + dead + "-17.tmp", "");
  Write(".lacunier-" + dead + "-3.tmp", "another folder");

  TextFile f;
  ASSERT_EQ(FileCreate(f, "COURS\\FABLE.LXO"), kDosOk);
  FileWriteLine(f, "new");
  ASSERT_EQ(FileClose(f), kDosOk);
  std::vector<std::string> want = kept;
  // Names come back from the folder sorted, so the expected list is sorted as well. FABLE.LXO was
  // saved into the existing "fable.lxo", which keeps its spelling.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(folder_.Names(At("cours")), want);
  EXPECT_TRUE(folder_.Exists(At(".lacunier-" + dead + "-3.tmp"))) << "only the folder saved into";
}

TEST_F(DosFiles, AReservedNameIsTakenOnceWhateverTheCase) {
  Write("fable_1.lxo", "theirs");
  // The host would accept this name next to "fable_1.lxo", but for DOS they are the same, so
  // reserving it has to fail.
  EXPECT_EQ(FileReserve("FABLE_1.LXO"), kDosFileExists);
  EXPECT_EQ(FileReserve("fable_2.lxo"), kDosOk);
  EXPECT_EQ(FileReserve("FABLE_2.LXO"), kDosFileExists);
  EXPECT_EQ(Read("FABLE_2.LXO"), "") << "created empty, in capitals";
  EXPECT_EQ(FileReserve("NULLE\\A.LXO"), kDosPathNotFound);
  // The reserved file is then written like any other, and can be erased.
  TextFile f;
  // Reserving only creates an empty file, and FileCreate then replaces it as it does an existing
  // one; the reservation does not stand in the way of its owner.
  ASSERT_EQ(FileCreate(f, "FABLE_2.LXO"), kDosOk);
  FileWriteLine(f, "ours");
  ASSERT_EQ(FileClose(f), kDosOk);
  EXPECT_EQ(Read("FABLE_2.LXO"), "ours\r\n");
  EXPECT_EQ(FileErase("fable_2.LXO"), kDosOk);
  // A second erase reports a missing file, which shows that the first one removed the file
  // whatever the case of the name it was given.
  EXPECT_EQ(FileErase("FABLE_2.LXO"), kDosFileNotFound);
  EXPECT_EQ(folder_.Names("drive"), (std::vector<std::string>{"fable_1.lxo"}));
}

}  // namespace
