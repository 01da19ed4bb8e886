// Bad input to the whole program, each with the outcome a teacher should see:
// the program's own message or refusal, never a crash, a hang or lost data.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "program/mainloop.h"
#include "documents/textfile.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "editor/printing.h"
#include "editor_session.h"
#include "files/workdir.h"
#include "program/message.h"
#include "rules/rulesrecord.h"
#include "support/host_folder.h"
#include "support/program_run.h"

namespace {

using namespace program_run;

const std::string kPound = "\x9C";

// Every byte value, in no order a text would have; no CR before byte 346.
std::string Binary(int n) {
  std::string b;
  for (int i = 0; i < n; ++i) b += static_cast<char>((i * 37 + 11) % 256);
  return b;
}

bool Shows(const Screenshot& shot, int row, std::string_view text) {
  return shot.Row(row).find(text) != std::string::npos;
}

const char kDirtyMenu[] =
    " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN ";
const std::string kCannotSave =
    "                           SAUVEGARDE IMPOSSIBLE" + std::string(32, ' ');

void WriteFable(const HostFolder& folder) {
  folder.Write("FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
}

// ---- Texts and exercises that are empty, binary or have huge lines ---------------

TEST(BadInput, AnEmptyTextOpensEmptyAndABinaryOneIsRefused) {
  {
    // Nothing in it, so nothing to lose: an empty document under its name.
    HostFolder folder;
    folder.Write("FABLE.LXO", "");
    Script s = Started();
    s.Type("FABLE.LXO").Enter().Mark("editor").Esc().Mark("menu");
    RunResult r = RunProgram(s, folder);
    EXPECT_TRUE(Shows(r.marks.at("editor"), 2, " FABLE.LXO "));
    EXPECT_EQ(r.marks.at("editor").Cells(6, 5, 6), "♦ ");
    EXPECT_TRUE(Shows(r.marks.at("menu"), 1, "<F3> MODIFIER"));
    EXPECT_EQ(folder.Read("FABLE.LXO"), "");
  }
  {
    HostFolder folder;
    const std::string binary = Binary(3000);
    folder.Write("FABLE.LXO", binary);
    Script s = Started();
    s.Type("FABLE.LXO").Enter().Mark("refused").Enter();
    RunResult r = RunProgram(s, folder);
    EXPECT_TRUE(Shows(r.marks.at("refused"), 7, "Fichier incorrect"));
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(folder.Read("FABLE.LXO"), binary);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"FABLE.LXO"});
  }
}

TEST(BadInput, ExercisesThatAreEmptyOrBinary) {
  struct Case {
    const char* what;
    std::string exercise;
    std::string message;  // on row 14; empty when the document loads
  };
  const Case cases[] = {
      {"empty", "", "FICHIER \"\" NON TROUVE."},
      {"binary: its header names no file", Binary(3000), "\" NON TROUVE."},
      {"binary records after a good header", "FABLE.LXO\r\n" + Binary(3000), ""},
      // A text that does not carry its name is not the one the header names.
      {"a header naming a binary file", "BINAIRE.LXO\r\n" + kPound + "1" + kPound + "1" + kPound + "1\r\n",
       "FICHIER \"BINAIRE.LXO\" NON TROUVE."},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteFable(folder);
    folder.Write("BINAIRE.LXO", Binary(500));
    folder.Write("FABLE.LXX", c.exercise);
    const std::vector<std::string> names = folder.Names();
    Script s = Started();
    s.Type("FABLE.LXX").Enter().Mark("shown").Key(' ').Mark("next");
    RunResult r = RunProgram(s, folder);
    const Screenshot& shown = r.marks.at("shown");
    if (!c.message.empty()) {
      EXPECT_TRUE(Shows(shown, 14, c.message)) << c.what << "\n" << shown.Row(14);
      EXPECT_TRUE(Shows(shown, 15, "FRAPPER UNE TOUCHE (QUITTER : <ESC>)")) << c.what;
      // A key and the open dialog is back, for another choice.
      EXPECT_TRUE(Shows(r.marks.at("next"), 7, "Charger")) << c.what;
      EXPECT_FALSE(r.exited) << c.what;
    } else {
      EXPECT_TRUE(Shows(shown, 2, " FABLE.LXX (FABLE.LXO) ")) << c.what;
      EXPECT_EQ(shown.Cells(6, 5, 17), "Le chat dort.") << c.what;
    }
    EXPECT_EQ(folder.Names(), names) << c.what;
    EXPECT_EQ(folder.Read("FABLE.LXX"), c.exercise) << c.what;
  }
}

TEST(BadInput, LinesOfAHundredThousandBytesInTextsAndExercises) {
  HostFolder folder;
  const std::string huge(100000, 'x');
  // The huge line is cut where the reader stops; the lines after it stay.
  folder.Write("FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO") + huge + "\r\n" +
                                StoredLine("Fin.", "FABLE.LXO"));
  folder.Write("FABLE.LXX", "FABLE.LXO\r\n" + std::string(100000, '9') + "\r\n" + kPound + "1" +
                                kPound + "3" + kPound + "1\r\n");
  Script s = Started();
  s.Type("FABLE.LXX").Enter().Mark("loaded").Ext(scan::F3).Mark("exercise");
  RunResult r = RunProgram(s, folder);
  const Screenshot& loaded = r.marks.at("loaded");
  EXPECT_EQ(loaded.Cells(6, 5, 17), "Le chat dort.");
  // The cut line holds what the reader keeps of its 255 bytes, too wide to
  // have been typed: the editor takes it for a wrapped one, and "Fin."
  // follows it on the row where it ends.
  int row = 7;
  while (row < 20 && loaded.Row(row).find(" Fin.") == std::string::npos) ++row;
  const std::size_t fin = loaded.Row(row).find(" Fin.");
  ASSERT_NE(fin, std::string::npos) << loaded.Text();
  EXPECT_GE(row, 10);  // four rows at least: nothing kept of it was dropped
  // The record after the huge one still marks the first word of line 3.
  const Screenshot& exercise = r.marks.at("exercise");
  EXPECT_EQ(exercise.Fg(static_cast<int>(fin) + 2, row), 15);
  EXPECT_EQ(exercise.Fg(5, 6), 6);  // "Le" stays unmarked
}

// ---- Word lists and the settings file ----------------------------------------------

// The exercise sheet of "Le chat et la souris." after F3 and F5 with a list
// of these bytes: marked characters as they stand, the others as "_".
std::string SheetAfterWordList(std::string_view listBytes) {
  HostFolder folder;
  folder.Write("LISTE._LX", listBytes);
  Script script;
  script.Ext(scan::F3).Ext(scan::F5).Type("LISTE._LX").Enter().Esc();
  editor_test::SessionOptions options;
  options.run.drive = folder.path();
  options.services = &ProgramServices();
  WorkDir.clear();
  editor_test::Session s = editor_test::Edit("Le chat et la souris.", "", script, options);
  EXPECT_TRUE(s.returned);  // back in the editor, which Esc then ended
  EXPECT_EQ(s.text, "Le chat et la souris.\x14");
  std::string sheet;
  for (std::size_t i = 0; i + 1 < s.text.size(); ++i) sheet += s.marks[i] == Marked ? s.text[i] : '_';
  return sheet;
}

TEST(BadInput, EmptyBinaryAndHugeWordListsMarkOnlyTheirWholeWords) {
  EXPECT_EQ(SheetAfterWordList(""), std::string(21, '_'));
  // The binary bytes match no whole word; the entry after them still does.
  EXPECT_EQ(SheetAfterWordList(Binary(3000) + "\r\nchat\r\n"), "___chat______________");
  EXPECT_EQ(SheetAfterWordList(std::string(100000, 'z') + "\r\nsouris\r\n"), "______________souris_");
}

TEST(BadInput, SettingsFilesThatAreEmptyBinaryHugeOrAFolder) {
  struct Case {
    const char* what;
    std::string file;  // "" with folder: a folder of that name
    bool folder = false;
    std::string code;      // rulesCode afterwards
    bool message = false;  // "FICHIER DE REGLES ABSENT."
  };
  const Case cases[] = {
      {"empty", "", false, ""},
      // Control characters the exercise header could not carry: damaged.
      {"binary", Binary(3000), false, "1220092", true},
      {"a huge first line", "2111451" + std::string(100000, 'x') + "\r\n", false, "2111451"},
      {"a folder", "", true, "1220092", true},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    if (c.folder) {
      folder.MakeDirectory("LACUNEX.CFG");
    } else {
      folder.Write("LACUNEX.CFG", c.file);
    }
    RunOptions o;
    o.drive = folder.path();
    std::string formatted;
    RunResult r = RunScripted(Script().Mark("message").Key('a').Key('b'), [&] {
      rulesCode = "1220092";
      ReadRulesSettingsAndTell();
      EXPECT_EQ(rulesCode, c.code) << c.what;
      ParseRulesCode(Doc.rules);
      FormatRulesCode(Doc.rules);
      formatted = rulesCode.str();
    }, o);
    EXPECT_EQ(r.marks.count("message") == 1 && Shows(r.marks.at("message"), 14, "FICHIER DE REGLES ABSENT."),
              c.message)
        << c.what;
    EXPECT_FALSE(r.scriptEnded) << c.what;
    // Whatever was read, the rules are whole: seven digits.
    ASSERT_EQ(formatted.size(), 7u) << c.what;
    for (char ch : formatted) EXPECT_TRUE(ch >= '0' && ch <= '9') << c.what;
  }
}

// ---- Names -------------------------------------------------------------------------

TEST(BadInput, NamesNoDosNameHas) {
  HostFolder folder;
  for (const char* name : {"mon texte.lxo", "TROPLONGNOM.LXO", "fable.lxo.bak", "a+b.lxo", "BON.LXO"})
    folder.Write(name, "x");
  // Characters a DOS name cannot hold are refused as they are typed; the
  // list shows only the host files whose names DOS could have.
  Script s = Started();
  s.Type("fa<bl|e\"+").Mark("typed");
  for (int i = 0; i < 5; ++i) s.Key(8);
  s.Enter().Mark("list");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.bells, 4);
  EXPECT_TRUE(Shows(r.marks.at("typed"), 8, "FICHIER : FABLE......")) << r.marks.at("typed").Row(8);
  const Screenshot& list = r.marks.at("list");
  EXPECT_TRUE(Shows(list, 11, "BON     .LXO"));
  for (int row = 12; row <= 19; ++row) EXPECT_FALSE(Shows(list, row, ".LXO")) << list.Row(row);
}

TEST(BadInput, AWildcardOrAnotherDriveIsNoPlaceToSave) {
  HostFolder folder;
  WriteFable(folder);
  const std::string before = folder.Read("FABLE.LXO");
  Script s = Started();
  s.Type("FABLE").Enter().Type("Oui. ").Esc().Ext(scan::F2);
  for (int i = 0; i < 20; ++i) s.Key(8);
  // A wildcard is refused and the dialog stays; a name on a drive that does
  // not exist cannot be written, and says so.
  s.Type("FA*LE?.LXO").Enter().Mark("wildcard");
  for (int i = 0; i < 20; ++i) s.Key(8);
  s.Type("D:\\FABLE.LXO").Enter().Mark("other drive").Key(' ').Mark("menu");
  RunResult r = RunProgram(s, folder);
  EXPECT_TRUE(Shows(r.marks.at("wildcard"), 8, "TEXTE : FA*LE?.LXO"));
  EXPECT_EQ(r.marks.at("other drive").Row(14), kCannotSave);
  EXPECT_EQ(r.marks.at("menu").Row(1), kDirtyMenu);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"FABLE.LXO"});
  EXPECT_EQ(folder.Read("FABLE.LXO"), before);
}

// ---- Folders that refuse, disks that fill ----------------------------------------------

// Loads COURS\FABLE.LXO, adds text and saves it where it is; returns rows 14
// (the message) and 1 (the menu after ESC) as the program showed them.
struct SaveOutcome {
  std::string message;
  std::string menu;
};
SaveOutcome SaveInPlace(const HostFolder& folder, std::string_view typed) {
  Script s = Started();
  s.Type("COURS\\FABLE").Enter().Ext(scan::End).Type(typed).Esc().Ext(scan::F2).Enter().Mark("saved");
  s.Esc().Mark("menu");
  RunResult r = RunProgram(s, folder);
  return {r.marks.count("saved") ? r.marks.at("saved").Row(14) : "", r.marks.count("menu") ? r.marks.at("menu").Row(1) : ""};
}

TEST(BadInput, SavingIntoAReadOnlyFolder) {
  HostFolder folder;
  folder.MakeDirectory("COURS");
  folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  const std::string before = folder.Read("COURS/FABLE.LXO");
  namespace fs = std::filesystem;
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder.At("COURS"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root writes into any folder: the program runs in a child that has given
  // up root for the user nobody, as a teacher's login would run it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    std::string out;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      out = "SKIP";
    } else {
      SaveOutcome o = SaveInPlace(folder, " Il pleut.");
      out = o.message + "\n" + o.menu;
    }
    ssize_t written = write(pipeFds[1], out.data(), out.size());
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (got == "SKIP") GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(got, kCannotSave + "\n" + kDirtyMenu);
  EXPECT_EQ(folder.Read("COURS/FABLE.LXO"), before);
  EXPECT_EQ(folder.Names("COURS"), std::vector<std::string>{"FABLE.LXO"});
}

// Files may grow to 1000 bytes only: what a full disk does to a write.
class SmallFileLimit {
 public:
  SmallFileLimit() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = 1000;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &previous_, nullptr);
  }

 private:
  rlimit saved_{};
  struct sigaction previous_ {};
};

std::string ManyWords() {
  std::string text;
  for (int i = 0; i < 300; ++i) text += " mot" + std::to_string(i);
  return text;
}

TEST(BadInput, SavingOnAFullDiskKeepsTheOldFileAndTheDocument) {
  HostFolder folder;
  folder.MakeDirectory("COURS");
  folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  const std::string before = folder.Read("COURS/FABLE.LXO");
  SaveOutcome full;
  {
    SmallFileLimit limit;
    full = SaveInPlace(folder, ManyWords());
  }
  EXPECT_EQ(full.message, kCannotSave);
  EXPECT_EQ(full.menu, kDirtyMenu);
  EXPECT_EQ(folder.Read("COURS/FABLE.LXO"), before);
  EXPECT_EQ(folder.Names("COURS"), std::vector<std::string>{"FABLE.LXO"});  // no temporary left
}

TEST(BadInput, SavingOnAFullTmpfs) {
  HostFolder folder;
  folder.MakeDirectory("COURS");
  const std::string mountPoint = folder.At("COURS");
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root outside a user namespace)";
  struct Unmount {
    std::string at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{mountPoint};
  folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  const std::string before = folder.Read("COURS/FABLE.LXO");
  // Fill the rest of the disk.
  for (int i = 0; i < 16 && std::filesystem::space(mountPoint).available > 0; ++i)
    folder.Write("COURS/PLEIN" + std::to_string(i), std::string(4096, 'p'));
  SaveOutcome full = SaveInPlace(folder, ManyWords());
  EXPECT_EQ(full.message, kCannotSave);
  EXPECT_EQ(full.menu, kDirtyMenu);
  EXPECT_EQ(folder.Read("COURS/FABLE.LXO"), before);
  for (const std::string& name : folder.Names("COURS"))
    EXPECT_TRUE(name == "FABLE.LXO" || name.starts_with("PLEIN")) << name;
}

// ---- The printer ------------------------------------------------------------------------

// The editor on the text "mot", F10 printing to the file at path and
// telling a printout that failed; text is what the pass leaves.
RunResult EditPrintingTo(const std::string& path, const Script& script, std::string& text, bool& textChanged,
                         const std::function<void()>& before = [] {}) {
  return RunScripted(script, [&] {
    SetPrinterDestination(PrinterKind::File, path);
    before();
    bool marksChanged = false;
    Editor.buffer.text.assign("mot");
    Editor.buffer.attributes.assign(std::string(3, Unmarked));
    Editor.buffer.cursor = 0;
    FrameTitle = "T";
    EditText(6, 5, 15, 70, "", 6000, textChanged, marksChanged, ProgramServices());
    text = Editor.buffer.text.view();
  });
}

TEST(BadInput, APrinterThatIsMissingOrFailsLeavesTheEditorAtWork) {
  HostFolder folder;
  folder.MakeDirectory("dossier");
  const std::string missing = folder.At("absent/imprimante");
  const std::string aFolder = folder.At("dossier");
  for (const std::string& path : {missing, aFolder}) {
    bool textChanged = false;
    std::string text;
    int opened = kDosOk;
    // Each failed printout is told; ESC on the message only closes it.
    Script script;
    script.Ext(scan::F10).Mark("told").Esc().Type("x").Ext(scan::F3).Ext(scan::F10).Key(' ');
    script.Ext(scan::F3).Type("y").Esc();
    RunResult r = EditPrintingTo(path, script, text, textChanged, [&] { opened = PrinterOpen(); });
    EXPECT_NE(opened, kDosOk) << path;
    EXPECT_TRUE(Shows(r.marks["told"], 14, "IMPRESSION IMPOSSIBLE.")) << path;
    EXPECT_FALSE(r.exited) << path;
    EXPECT_FALSE(r.scriptEnded) << path;  // Esc reached the editor
    EXPECT_EQ(text, "xymot\x14") << path;
    EXPECT_FALSE(std::filesystem::exists(missing)) << path;
  }
}

// The key that closes "IMPRESSION IMPOSSIBLE." is taken whole: an arrow,
// Home or F10 types nothing (their scan codes are M, K, P, G, D) and the
// text stays unchanged, so there is nothing to save.
TEST(BadInput, TheKeyThatClosesThePrinterMessageTypesNothing) {
  HostFolder folder;
  const std::string missing = folder.At("absent/imprimante");
  for (uint8_t key : {scan::Right, scan::Left, scan::Down, scan::Home, scan::F10}) {
    bool textChanged = false;
    std::string text;
    RunResult r = EditPrintingTo(missing, Script().Ext(scan::F10).Mark("told").Ext(key).Esc(), text, textChanged);
    EXPECT_TRUE(Shows(r.marks["told"], 14, "IMPRESSION IMPOSSIBLE.")) << int(key);
    EXPECT_EQ(text, "mot\x14") << int(key);
    EXPECT_FALSE(textChanged) << int(key);
  }
}

TEST(BadInput, TheProgramStartsWithAPrinterThatCannotBeOpened) {
  HostFolder folder;
  Script s = Started();
  s.Mark("dialog");
  RunOptions o;
  o.drive = folder.path();
  const std::string missing = folder.At("absent/imprimante");
  RunResult r = RunScripted(s, [&] {
    SetPrinterDestination(PrinterKind::File, missing);
    RunLacunier();
  }, o);
  EXPECT_TRUE(Shows(r.marks.at("dialog"), 7, "Charger"));
  EXPECT_FALSE(r.exited);
}

// ---- The mouse beyond the screen and a flood of keys --------------------------------------

TEST(BadInput, APressBeyondTheScreenIsOnNothing) {
  // A terminal larger than 80 x 25 reports cells beyond the screen. Below
  // row 25 and right of column 80 lie no labels: such a press does nothing,
  // where taking it at the nearest edge would click "CREER UNE NOUVELLE
  // SEQUENCE" or "<ESC> FIN".
  HostFolder folder;
  WriteFable(folder);
  Script s = Started();
  s.Type("FABLE").Enter().Mark("editor");
  s.Click(10, 26).Click(10, 9999).Click(81, 1).Click(9999, 1).Click(200, 90).Mark("clicked");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("clicked").cells, r.marks.at("editor").cells);
  EXPECT_EQ(r.bells, 0);
}

TEST(BadInput, ADragThatLeavesTheScreenEndsAtItsEdge) {
  HostFolder folder;
  WriteFable(folder);
  std::array<uint8_t, 4000> screens[2];
  for (int far : {0, 1}) {
    Script s = Started();
    s.Type("FABLE").Enter().Mark("editor");
    s.Press(8, 6).Move(far ? 9999 : 80, 6).Release(far ? 9999 : 80, far ? 9999 : 25).Mark("dragged");
    s.Ext(scan::Del, kShiftLeft).Mark("cut");
    RunResult r = RunProgram(s, folder);
    screens[far] = r.marks.at("dragged").cells;
    EXPECT_NE(screens[far], r.marks.at("editor").cells) << far;  // the drag selected
    EXPECT_EQ(r.marks.at("cut").Cells(6, 5, 8), "Le ♦") << far;
  }
  EXPECT_EQ(screens[1], screens[0]);
}

TEST(BadInput, ADragWhoseReportsArriveInOneReadStillSelects) {
  // A quick drag, or a program that lags behind, gives press, motion and
  // release in one read: the press must be taken where it was, not where
  // the drag ended.
  HostFolder folder;
  WriteFable(folder);
  Script s = Started();
  s.Type("FABLE").Enter();
  s.Press(8, 6).Together().Move(10, 6).Together().Move(12, 6).Together().Release(12, 6);
  s.Ext(scan::Del, kShiftLeft).Mark("cut");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("cut").Cells(6, 5, 14), "Le  dort.♦");
}

TEST(BadInput, AFloodOfFiftyThousandKeys) {
  // Typed far past what a document holds: the text stops at its limit with
  // a bell for every refused key, the editor still answers, and what it
  // holds is saved and reads back whole.
  HostFolder folder;
  std::string typed;
  for (int i = 0; i < 50000; ++i) typed += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
  Script s = Started();
  s.Type("FLOT").Enter().Key('O');
  for (char c : typed) s.Key(static_cast<uint8_t>(c));
  s.Mark("typed").Esc().Mark("menu").Ext(scan::F2).Enter().Mark("saved");
  s.Esc().Type("FLOT").Enter().Mark("reloaded");
  RunResult r = RunProgram(s, folder);
  EXPECT_GT(r.bells, 40000);
  EXPECT_EQ(r.marks.at("menu").Row(1), kDirtyMenu);
  EXPECT_TRUE(Shows(r.marks.at("saved"), 1, "<F3> MODIFIER"));
  ASSERT_TRUE(folder.Exists("FLOT.LXO"));
  // The file holds what the editor took: the start of what was typed, up to
  // the limit, in lines broken at blanks.
  std::string file = folder.Read("FLOT.LXO"), text;
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    Str255 line = std::string_view(file).substr(at, end - at);
    Unscramble(line, "FLOT.LXO");
    if (!text.empty()) text += ' ';
    text += at == 0 ? line.view().substr(8) : line.view();
  }
  EXPECT_GT(text.size(), 6000u);
  EXPECT_EQ(text, typed.substr(0, text.size()));
  EXPECT_EQ(r.marks.at("reloaded").Cells(6, 5, 74), typed.substr(0, 69) + " ");
}

}  // namespace
