// Where a document's files are read and written: the document's folder, a
// file that is there but cannot be read, the exercise header's name, and a
// text reached through a symbolic link. The whole program through the
// scripted console, on a work folder of a few documents.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/scripted/scripted.h"
#include "support/host_folder.h"
#include "support/program_run.h"

namespace {

using namespace program_run;
namespace fs = std::filesystem;

// Byte 9C is the pound sign in code page 437. It stands before each number of an exercise record,
// and in a header it separates the text's name from the rules value.
const std::string kPound = "\x9C";

// Words are counted without blanks and punctuation: in "Oui. Le chat dort." the word "chat" is
// number 3, so its record is Record(1, 1, 3). A record ends in CR LF, as the program saves it.
std::string Record(int page, int line, int word) {
  return kPound + std::to_string(page) + kPound + std::to_string(line) + kPound + std::to_string(word) + "\r\n";
}

// The column is ignored, so a message or title may move along its row without failing a test, but
// not to another row.
bool Shows(const Screenshot& shot, int row, std::string_view text) {
  return shot.Row(row).find(text) != std::string::npos;
}

// Deletes what the entry field proposes.
Script& ClearField(Script& s) {
  // Key 8 is backspace. The script cannot see the field, so the count is fixed: a proposed name
  // must have at most twenty characters, and the backspaces left over must do nothing in an empty
  // field.
  for (int i = 0; i < 20; ++i) s.Key(8);
  return s;
}

// The work folder: a fable at the root with its exercise, another fable of
// the same name and a text of its own in COURS, a word list in LISTES, the
// rules settings.
void WriteWorld(const HostFolder& folder) {
  folder.Write("LACUNEX.CFG", "2111451\r\n");
  // The first stored line opens with the text's own name, followed at once by its words. The
  // loader compares that name with the one asked for, so both have to change together.
  folder.Write("FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  // The header names the text and the single record selects word 1, "Le". Cases that expect
  // another record therefore show that the selection really changed.
  folder.Write("FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 1));
  folder.MakeDirectory("COURS");
  // Same name as the text at the root but other words: a file looked up in the wrong folder shows
  // up on the screen or in the compared contents.
  folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOUn loup passe.", "FABLE.LXO"));
  folder.Write("COURS/LOUP.LXO", StoredLine("LOUP.LXOLe loup dort.", "LOUP.LXO"));
  folder.MakeDirectory("LISTES");
  folder.Write("LISTES/ART._LX", "chat\r\nloup\r\n");
}

// Every file below the folder (links not followed) and its bytes.
std::map<std::string, std::string> Contents(const HostFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
    // is_directory() follows links, so a link to a folder would be dropped here without the second
    // test. Real folders are skipped, which means an empty one leaves no entry in the map.
    if (e.is_directory() && !e.is_symlink()) continue;
    std::string relative = fs::relative(e.path(), folder.path()).string();
    // A link is represented by the path it holds and not by the bytes behind it. A link turned
    // into a plain file is thus a difference, and a target that refuses reading need not be
    // opened.
    files[relative] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : folder.Read(relative);
  }
  return files;
}

// ---- The document's folder ----------------------------------------------------------

TEST(DocumentFolder, TextAndExerciseStayInTheDocumentsFolder) {
  // Each case works on a document, saves it, then compares the whole folder with what it should
  // hold. Most cases then type a name in the open dialog, which proves that the saved files still
  // find each other from the folder the program is left in.
  struct Case {
    const char* what;
    // When a name is to be typed afterwards, these keys must end in the open dialog, because the
    // name follows directly.
    std::function<void(Script&)> keys;  // from the open dialog
    // Paths are relative to the work folder with host slashes, and the value is the complete file.
    // A file that is missing here must keep its old bytes.
    std::map<std::string, std::string> written;  // every file that changes
    const char* reopen;                          // typed afterwards, "" for none
    const char* title;                           // of the reopened document
    const char* firstLine;                       // of the reopened document
  };
  const Case cases[] = {
      {"a word list chosen in a subfolder leaves the exercise beside its text",
       [](Script& s) {
         // <COURS>, <LISTES>; then <..>, ART._LX.
         s.Type("FABLE.LXO").Enter().Ext(scan::F3).Ext(scan::F5).Enter();
         // The list holds "chat" and "loup", and of these "Le chat dort." has only "chat". The
         // selection goes from word 1 to word 2, and browsing into LISTES must not redirect the
         // exercise there.
         s.Ext(scan::Down).Enter().Ext(scan::Down).Enter();
         s.Esc().Ext(scan::F2).Enter().Esc();
       },
       {{"FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 2)}},
       "FABLE", " FABLE.LXX (FABLE.LXO) ", "Le chat dort."},
      {"the same with the text changed: both are saved where they were read",
       [](Script& s) {
         // Typing "Oui. " first pushes "chat" from word 2 to word 3. As text and exercise have
         // both changed, saving takes one Enter for each, where the case above needed a single
         // one.
         s.Type("FABLE.LXO").Enter().Type("Oui. ").Ext(scan::F3).Ext(scan::F5).Enter();
         s.Ext(scan::Down).Enter().Ext(scan::Down).Enter();
         s.Esc().Ext(scan::F2).Enter().Enter().Esc();
       },
       {{"FABLE.LXO", StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")},
        {"FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 3)}},
       "FABLE", " FABLE.LXX (FABLE.LXO) ", "Oui. Le chat dort."},
      {"a typed folder: the exercise goes there, its header names the text alone",
       [](Script& s) {
         s.Type("COURS\\FABLE.LXO").Enter().Ext(scan::F1).Enter();  // the rules attached
         // Home goes to the first word and Enter selects it, hence Record(1, 1, 1). The header
         // keeps the bare name because text and exercise share the folder.
         s.Ext(scan::F3).Ext(scan::Home).Enter().Esc().Ext(scan::F2).Enter().Esc();
       },
       {{"COURS/FABLE.LXX", "FABLE.LXO" + kPound + "2111451\r\n" + Record(1, 1, 1)}},
       "COURS\\FABLE.LXX", " FABLE.LXX (FABLE.LXO) ", "Un loup passe."},
      {"browsing into a folder, then typing a bare name there",
       [](Script& s) {
         // Esc leaves the list but not the folder: COURS stays current, so "loup" is completed to
         // COURS\LOUP.LXO, and typing "loup" again after the save finds it once more.
         s.Enter().Enter().Esc().Type("loup").Enter();  // <COURS>, back to the entry line
         s.Type("Oui. ").Esc().Ext(scan::F2).Enter().Esc();
       },
       {{"COURS/LOUP.LXO", StoredLine("LOUP.LXOOui. Le loup dort.", "LOUP.LXO")}},
       "loup", " LOUP.LXO ", "Oui. Le loup dort."},
      {"browsing, then typing a name that is only in the start folder: a new text there",
       [](Script& s) {
         s.Enter().Ext(scan::Down).Enter().Esc().Type("fable").Enter();  // <LISTES>
         // FABLE.LXO at the root must not be picked up from LISTES, so the program offers a new
         // text and the key O accepts. The root files are absent from the expected changes and
         // must stay as they were.
         s.Key('O').Type("Oui.").Esc().Ext(scan::F2).Enter().Esc();
       },
       {{"LISTES/FABLE.LXO", StoredLine("FABLE.LXOOui.", "FABLE.LXO")}},
       "fable", " FABLE.LXO ", "Oui."},
      {"browsing, then typing a bare name from the folder above: its exercise found there",
       [](Script& s) { s.Enter().Enter().Esc(); },  // <COURS>, back to the entry line
       {},
       "..\\fable", " FABLE.LXX (FABLE.LXO) ", "Le chat dort."},
      {"a text saved into another folder takes the document and its exercise there",
       [](Script& s) {
         // The exercise is not touched by hand, yet it has to follow the text into LISTES with its
         // selection. The two files at the root keep their old contents.
         s.Type("FABLE").Enter().Type("Oui. ").Esc().Ext(scan::F2);
         ClearField(s).Type("LISTES\\FABLE.LXO").Enter().Enter().Esc();
       },
       {{"LISTES/FABLE.LXO", StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")},
        {"LISTES/FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 1) + Record(1, 1, 2)}},  // "Oui" joins "Le"
       "LISTES\\FABLE", " FABLE.LXX (FABLE.LXO) ", "Oui. Le chat dort."},
      {"the emergency copy of a document from a typed folder is written beside it",
       [](Script& s) { s.Type("COURS\\FABLE.LXO").Enter().Type("Oui. ").Hangup(); },
       {{"COURS/FABLE_1.LXO", StoredLine("FABLE_1.LXOOui. Un loup passe.", "FABLE_1.LXO")},
        {"COURS/FABLE_1.LXE", "FABLE_1.LXO\r\n"}},
       "", "", ""},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteWorld(folder);
    std::map<std::string, std::string> expected = Contents(folder);
    // Overlaying the changes on a snapshot of the start makes the comparison total: a forgotten
    // save, a file in the wrong folder and a leftover temporary all make the maps differ.
    for (const auto& [path, bytes] : c.written) expected[path] = bytes;
    Script s = Started();
    c.keys(s);
    if (*c.reopen != '\0') s.Type(c.reopen).Enter().Mark("reopened");
    RunResult r = RunProgram(s, folder);
    EXPECT_EQ(Contents(folder), expected) << c.what;
    if (*c.reopen == '\0') continue;
    // Asserted first because at() throws on a missing mark. A failure here ends the whole test, so
    // the cases after it do not run.
    ASSERT_TRUE(r.marks.contains("reopened")) << c.what;
    const Screenshot& shot = r.marks.at("reopened");
    EXPECT_TRUE(Shows(shot, 2, c.title)) << c.what << "\n" << shot.Text();
    // The text starts in column 5 and the last column is included: the 13 characters of "Le chat
    // dort." fill columns 5 to 17. Adding the length to 4 works because these lines are plain
    // ASCII, one byte per cell.
    EXPECT_EQ(shot.Cells(6, 5, 4 + static_cast<int>(std::string_view(c.firstLine).size())), c.firstLine)
        << c.what;
  }
}

// An exercise whose header names its text in another folder is saved back
// where it was read, its header as it was: another exercise beside the text
// is left alone.
TEST(DocumentFolder, AnExerciseNamingATextElsewhereIsSavedWhereItWasRead) {
  HostFolder folder;
  WriteWorld(folder);
  folder.MakeDirectory("EX");
  // The path climbs out of EX and down into COURS. There is no record, so the one expected after
  // the save comes from the keys below.
  folder.Write("EX/FABLE.LXX", "..\\COURS\\FABLE.LXO\r\n");
  // A decoy selecting word 3, "passe". An exercise saved beside its text instead of back into EX
  // would overwrite it and break the comparison.
  folder.Write("COURS/FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 3));
  std::map<std::string, std::string> expected = Contents(folder);
  expected["EX/FABLE.LXX"] = "..\\COURS\\FABLE.LXO\r\n" + Record(1, 1, 1);
  Script s = Started();
  s.Type("EX\\FABLE.LXX").Enter().Ext(scan::F3).Ext(scan::Home).Enter();
  s.Esc().Ext(scan::F2).Enter().Esc();
  s.Type("EX\\FABLE.LXX").Enter().Mark("reopened");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(Contents(folder), expected);
  ASSERT_TRUE(r.marks.contains("reopened"));
  EXPECT_EQ(r.marks.at("reopened").Cells(6, 5, 18), "Un loup passe.");
}

// The ending backslash makes the entry a folder even in lower case, so its list opens instead of a
// document. The way up comes first, then the files with their names padded to eight characters.
TEST(DocumentFolder, AFolderTypedWithItsBackslashIsListed) {
  HostFolder folder;
  WriteWorld(folder);
  Script s = Started();
  s.Type("cours\\").Enter().Mark("listed");
  RunResult r = RunProgram(s, folder);
  const Screenshot& shot = r.marks.at("listed");
  EXPECT_TRUE(Shows(shot, 11, "<..>")) << shot.Text();
  EXPECT_TRUE(Shows(shot, 12, "FABLE   .LXO")) << shot.Text();
  EXPECT_TRUE(Shows(shot, 13, "LOUP    .LXO")) << shot.Text();
}

// ---- A file that is there but cannot be read ----------------------------------------

// Makes `name` a file that exists and that opening for reading refuses: no
// read permission, or (for a user who reads everything) a link to a file of
// the system that nobody may read. False where the host has neither.
bool MakeUnopenable(const HostFolder& folder, std::string_view name) {
  const std::string path = folder.At(name);
  // Only the write permission is left. That stops an ordinary user, but root ignores permission
  // bits, so the open below finds out which case applies.
  fs::permissions(path, fs::perms::owner_write);
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return true;
  close(fd);
  fs::remove(path);
  for (const char* system : {"/proc/sys/vm/compact_memory", "/proc/sys/vm/drop_caches"}) {
    std::error_code ec;
    if (!fs::is_regular_file(system, ec)) continue;
    // These system files exist and pass for regular files, yet are normally write-only even for
    // root. Opening one here confirms that before it is used; if it opens, the next candidate is
    // tried.
    fd = open(system, O_RDONLY);
    if (fd >= 0) {
      close(fd);
      continue;
    }
    fs::create_symlink(system, path);
    return true;
  }
  // The original file has already been removed at this point, so a caller that gets false must not
  // go on using the folder.
  return false;
}

TEST(DocumentFolder, AFileThatCannotBeReadIsReportedAndNeverOfferedAsNew) {
  struct Case {
    const char* what;
    const char* unopenable;
    std::function<void(Script&)> keys;
    const char* message;
  };
  const Case cases[] = {
      {"a text typed with its extension", "FABLE.LXO", [](Script& s) { s.Type("FABLE.LXO").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"a text found from a bare name", "FABLE.LXO", [](Script& s) { s.Type("fable").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"a text chosen in the list", "FABLE.LXO",
       [](Script& s) { s.Enter().Ext(scan::Down).Ext(scan::Down).Enter(); },  // after <COURS>, <LISTES>
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"the text of an exercise", "FABLE.LXO", [](Script& s) { s.Type("FABLE.LXX").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"an exercise", "FABLE.LXX", [](Script& s) { s.Type("FABLE").Enter(); },
       "FICHIER \"FABLE.LXX\" ILLISIBLE."},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteWorld(folder);
    // The skip leaves the whole test, not just this case.
    if (!MakeUnopenable(folder, c.unopenable)) GTEST_SKIP() << "no file that cannot be opened on this host";
    // Taken after the file was made unopenable, so that the link or the changed file belongs to
    // the expected state.
    const std::map<std::string, std::string> before = Contents(folder);
    Script s = Started();
    c.keys(s);
    // The blank dismisses the message, and the second mark then shows where the program went.
    s.Mark("shown").Key(' ').Mark("next");
    RunResult r = RunProgram(s, folder);
    const Screenshot& shown = r.marks.at("shown");
    EXPECT_TRUE(Shows(shown, 14, c.message)) << c.what << "\n" << shown.Text();
    // Offering to create the text would let the user save over a file that exists, so a refused
    // opening has to be told apart from a missing file.
    EXPECT_FALSE(Shows(shown, 25, "Créer nouveau texte")) << c.what;
    EXPECT_TRUE(Shows(r.marks.at("next"), 7, "Charger")) << c.what << ": the open dialog again";
    EXPECT_FALSE(r.exited) << c.what;
    EXPECT_EQ(Contents(folder), before) << c.what;
  }
}

// ---- The exercise header -----------------------------------------------------------

TEST(DocumentFolder, TheHeaderNamesTheTextAsTheFolderHasIt) {
  struct Case {
    const char* what;
    std::string exercise;
    bool loads;
    // "Le" fills columns 5 and 6 and a blank column 7, so word 2, "chat", begins in column 8.
    int markedColumn;  // a white word in the exercise view, 0 for none
    const char* message;
  };
  const Case cases[] = {
      {"a trailing blank", "T.LXO \r\n" + Record(1, 1, 2), true, 8, ""},
      {"a trailing end-of-file character", "T.LXO\x1A", true, 0, ""},
      {"lower case", "t.lxo\r\n" + Record(1, 1, 2), true, 8, ""},
      {"LF line ends", "T.LXO\n" + kPound + "1" + kPound + "1" + kPound + "2\n", true, 8, ""},
      {"a text that does not carry the name given", "AUTRE.LXO\r\n" + Record(1, 1, 2), false, 0,
       "FICHIER \"AUTRE.LXO\" NON TROUVE."},
      {"a text that is not there", "PERDU.LXO\r\n" + Record(1, 1, 2), false, 0,
       "FICHIER \"PERDU.LXO\" NON TROUVE."},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.Write("T.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO"));
    // The file AUTRE.LXO carries the name T.LXO in its first line. An exercise that asks for
    // AUTRE.LXO is therefore told that the text was not found, although a file of that name is
    // there.
    folder.Write("AUTRE.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO"));
    folder.Write("T.LXX", c.exercise);
    Script s = Started();
    s.Type("T.LXX").Enter().Mark("shown");
    if (c.loads)
      s.Ext(scan::F3).Mark("exercise");
    else
      s.Key(' ').Mark("next");
    RunResult r = RunProgram(s, folder);
    const Screenshot& shown = r.marks.at("shown");
    EXPECT_FALSE(r.exited) << c.what;
    if (!c.loads) {
      EXPECT_TRUE(Shows(shown, 14, c.message)) << c.what << "\n" << shown.Text();
      EXPECT_TRUE(Shows(r.marks.at("next"), 7, "Charger")) << c.what << ": the open dialog again";
      continue;
    }
    EXPECT_TRUE(Shows(shown, 2, " T.LXX (T.LXO) ")) << c.what << "\n" << shown.Text();
    EXPECT_EQ(shown.Cells(6, 5, 17), "Le chat dort.") << c.what;
    const Screenshot& exercise = r.marks.at("exercise");
    // Fg takes the column before the row, the reverse of Cells. Word 1 has no record and shows in
    // colour 6, while a recorded word shows in 15.
    EXPECT_EQ(exercise.Fg(5, 6), 6) << c.what << ": \"Le\" is a gap";
    if (c.markedColumn != 0) {
      EXPECT_EQ(exercise.Fg(c.markedColumn, 6), 15) << c.what;
    }
  }
}

TEST(DocumentFolder, AnExerciseWithLfLineEndsKeepsItsRulesAndIsSavedWithCrLf) {
  HostFolder folder;
  folder.Write("T.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO"));
  // No LACUNEX.CFG is written in this test, so the rules value in the saved header is not taken
  // from a settings file.
  folder.Write("T.LXX", "T.LXO" + kPound + "1220092\n" + kPound + "1" + kPound + "1" + kPound + "2\n");
  Script s = Started();
  s.Type("T.LXX").Enter().Ext(scan::F3).Ext(scan::Home).Enter().Esc().Ext(scan::F2).Enter();
  RunProgram(s, folder);
  // Records are saved in text order: word 1, selected last, comes before word 2, which was read
  // from the file.
  EXPECT_EQ(folder.Read("T.LXX"), "T.LXO" + kPound + "1220092\r\n" + Record(1, 1, 1) + Record(1, 1, 2));
}

// ---- A text reached through a symbolic link ------------------------------------------

TEST(DocumentFolder, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  HostFolder outside;
  outside.Write("TEXTE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  struct Case {
    const char* what;
    std::string target;  // the link's own text
    // Empty when the target lies on the drive, whose path is known only once the loop has made the
    // folder.
    std::string targetFile;
  };
  const Case cases[] = {
      {"a relative link to a folder of the drive", "COURS/FABLE.LXO", ""},
      {"an absolute link out of the drive", outside.At("TEXTE.LXO"), outside.At("TEXTE.LXO")},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.MakeDirectory("COURS");
    folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
    fs::create_symlink(c.target, folder.At("FABLE.LXO"));
    const std::string target = c.targetFile.empty() ? folder.At("COURS/FABLE.LXO") : c.targetFile;
    // Set before the save and compared after it, since replacing a file by a new one would
    // otherwise bring the new file's default permissions.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Script s = Started();
    s.Type("FABLE.LXO").Enter().Type("Oui. ").Ext(scan::F3).Ext(scan::Home).Enter();
    s.Esc().Ext(scan::F2).Enter().Enter();
    RunProgram(s, folder);
    // Reading the link's path below throws on a plain file, so this case is reported and left
    // here.
    if (!fs::is_symlink(folder.At("FABLE.LXO"))) {
      ADD_FAILURE() << c.what << ": the link was replaced";
      continue;
    }
    EXPECT_EQ(fs::read_symlink(folder.At("FABLE.LXO")).string(), c.target) << c.what;
    EXPECT_EQ(folder.Read("FABLE.LXO"), StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")) << c.what;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << c.what;
    // The exercise beside the link, and no temporary left anywhere.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"COURS", "FABLE.LXO", "FABLE.LXX"})) << c.what;
    // The exercise belongs beside the link that was opened, not beside the file the link leads to.
    EXPECT_EQ(folder.Names("COURS"), std::vector<std::string>{"FABLE.LXO"}) << c.what;
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"TEXTE.LXO"}) << c.what;
  }
  // Checked after the loop because only the second case writes outside the drive.
  EXPECT_EQ(outside.Read("TEXTE.LXO"), StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO"));
}

}  // namespace
