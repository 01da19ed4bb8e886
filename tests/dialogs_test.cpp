// The open and save dialogs, the saving notice and the file-exists test, run
// on a temporary folder as drive C:.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "files/dialogs.h"
#include "files/workdir.h"
#include "screen/pointer.h"
#include "support/dialog_state.h"
#include "support/host_folder.h"

namespace {

// A key the file list ignores. A mark right after the entry line's ENTER
// would be taken before the list is drawn (the list polls the mouse first);
// this key makes the list go round once, then the mark sees it.
constexpr uint8_t kIdle = 'x';

// A box-drawing glyph takes several bytes in UTF-8, so the fill constructor of std::string, which
// repeats a single char, cannot do this.
std::string Repeat(std::string_view glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// What a dialog run leaves behind. If the script runs out while the dialog still waits, the run
// ends inside the dialog and returned stays false; the fields set after it then hold their
// defaults, which is why tests assert returned before they trust the others.
struct Dialog {
  bool returned = false;
  bool confirmed = false;
  std::string name;
  std::string workDir;
  bool exists = false;  // FileExists on the returned name
  DialogState after;
  bool mousePresent = false;
  RunResult run;
};

// Runs a dialog on name (starting as initial) with drive C: on folder.
Dialog RunDialog(const HostFolder& folder, const Script& script, std::string_view workDir,
                 std::string_view initial, const std::function<bool(Str255&)>& dialog,
                 bool mouse = true) {
  Dialog d;
  RunOptions options;
  options.drive = folder.path();
  options.mouse = mouse;
  // The results are collected inside the run, right after the dialog, while its drive and console
  // are in place. FileExists therefore looks the name up from the WorkDir that the dialog left,
  // just as a caller opening the file would.
  d.run = RunScripted(script, [&] {
    WorkDir = workDir;
    Str255 name(initial);
    d.confirmed = dialog(name);
    d.returned = true;
    d.name = name.str();
    d.workDir = WorkDir.str();
    d.exists = FileExists(name);
    d.after = CurrentDialogState();
    d.mousePresent = MousePresent;
  }, options);
  return d;
}

Dialog RunOpen(const HostFolder& folder, const Script& script, std::string_view pattern = "lx*",
               std::string_view label = "FICHIER") {
  // The title follows from the pattern, but the label does not: a test using another pattern has
  // to pass its own label.
  std::string_view title = pattern == "lx*" ? "Charger" : "Lexique";
  return RunDialog(folder, script, "", "", [&](Str255& name) { return OpenDialog(pattern, title, label, name); });
}

Dialog RunSave(const HostFolder& folder, const Script& script, std::string_view label = "TEXTE",
               std::string_view initial = "") {
  // Save runs start with WorkDir already set, so a test can tell whether the dialog changed it.
  // Open runs start with it empty.
  return RunDialog(folder, script, "C:\\COURS\\", initial,
                   [&](Str255& name) { return SaveDialog("Sauver", label, name); });
}

// Root: TOTO.LXO, A.LXD, NOTES.TXT and COURS\FABLE.LXO.
class OpenDialogTest : public ::testing::Test {
 protected:
  // The list shows directories before files and A before TOTO, although TOTO is written first.
  // Tests count their Down keys by that order: COURS, A.LXD, TOTO.LXO. NOTES.TXT is there to be
  // filtered out.
  void SetUp() override {
    folder_.Write("TOTO.LXO", "x");
    folder_.Write("A.LXD", "x");
    folder_.Write("NOTES.TXT", "x");
    folder_.MakeDirectory("COURS");
    folder_.Write("COURS/FABLE.LXO", "x");
  }
  HostFolder folder_;
};

// An entry takes 12 columns: the name padded to 8, then the dot and a three-letter extension. A
// directory stands in angle brackets, padded to the same width.
std::string ListRow(const Screenshot& s, int row) { return s.Cells(row, 30, 41); }

TEST_F(OpenDialogTest, TheOpenFrameIsDrawnExactly) {
  Dialog d = RunOpen(folder_, Script().Mark("frame").Esc());
  const Screenshot& s = d.run.marks["frame"];
  EXPECT_EQ(s.Row(1), " LACUNIER" + std::string(71, ' '));
  EXPECT_EQ(s.Fg(2, 1), 1);
  EXPECT_EQ(s.Bg(80, 1), 7);
  EXPECT_EQ(s.Row(25), std::string(80, ' '));
  EXPECT_EQ(s.Bg(40, 25), 7);
  // The window spans columns 18 to 62, 45 cells: a blank margin and a border on both sides, and 41
  // cells inside. Here 14 + 9 + 18 = 41, so a longer title must take its cells from the line after
  // it.
  EXPECT_EQ(s.Cells(7, 18, 62), " ╔" + Repeat("═", 14) + " Charger " + Repeat("═", 18) + "╗ ");
  EXPECT_EQ(s.Cells(8, 18, 62), " ║  FICHIER : " + std::string(28, '.') + " ║ ");
  EXPECT_EQ(s.Cells(9, 18, 62), " ║  Choisir dans la liste : <ENTREE>" + std::string(7, ' ') + "║ ");
  EXPECT_EQ(s.Cells(10, 18, 62), " ╠" + Repeat("═", 41) + "╣ ");
  for (int row = 11; row <= 19; ++row) EXPECT_EQ(s.Cells(row, 18, 62), " ║" + std::string(41, ' ') + "║ ") << row;
  EXPECT_EQ(s.Cells(20, 18, 62), " ╚" + Repeat("═", 12) + " ANNULER : <ESC> " + Repeat("═", 12) + "╝ ");
  EXPECT_EQ(s.Row(6), std::string(80, ' '));
  EXPECT_EQ(s.Fg(19, 7), 15);
  EXPECT_EQ(s.Bg(19, 7), 7);
  // Column 17 is the one just left of the window, on the row of the entry line.
  EXPECT_EQ(s.Bg(17, 8), 0) << "nothing outside the window is touched";
}

TEST_F(OpenDialogTest, TheWordListFrameHasItsOwnTitleAndField) {
  Dialog d = RunOpen(folder_, Script().Mark("frame").Esc(), "_*", "SERIE");
  const Screenshot& s = d.run.marks["frame"];
  EXPECT_EQ(s.Cells(7, 18, 62), " ╔" + Repeat("═", 14) + " Lexique " + Repeat("═", 18) + "╗ ");
  // The dots fill what the label leaves of the 41 inner cells: SERIE is two letters shorter than
  // FICHIER, so its field has 30 cells instead of 28.
  EXPECT_EQ(s.Cells(8, 18, 62), " ║  SERIE : " + std::string(30, '.') + " ║ ");
}

TEST_F(OpenDialogTest, EmptyFieldListsAndEscInTheListKeepsTheDialogOpen) {
  Script s;
  // The first Esc closes the list and returns to the entry line; the second one, on the entry
  // line, leaves the dialog.
  s.Enter().Key(kIdle).Mark("list").Esc().Mark("back").Esc();
  Dialog d = RunOpen(folder_, s);
  ASSERT_TRUE(d.returned);
  const Screenshot& list = d.run.marks["list"];
  EXPECT_EQ(ListRow(list, 11), "<COURS>     ");
  EXPECT_EQ(ListRow(list, 12), "A       .LXD");
  EXPECT_EQ(ListRow(list, 13), "TOTO    .LXO");
  EXPECT_EQ(ListRow(list, 14), std::string(12, ' ')) << "NOTES.TXT does not match";
  EXPECT_EQ(list.Cells(8, 22, 59), "FICHIER : " + std::string(28, '.'));
  EXPECT_EQ(d.run.marks["back"].Cells(8, 32, 59), std::string(28, '.')) << "entry line back, empty";
  EXPECT_FALSE(d.confirmed);
  EXPECT_EQ(d.name, "");
}

TEST_F(OpenDialogTest, AChosenEntryComesBackAsNameAndExtension) {
  // The list opens with its first entry selected, so two Downs go from COURS past A.LXD to
  // TOTO.LXO.
  Dialog d = RunOpen(folder_, Script().Enter().Ext(scan::Down).Ext(scan::Down).Enter());
  ASSERT_TRUE(d.returned);
  EXPECT_TRUE(d.confirmed);
  // The name comes back without the padding of the list and without its directory, which is left
  // in WorkDir. The two belong together when the file is opened.
  EXPECT_EQ(d.name, "TOTO.LXO");
  EXPECT_EQ(d.workDir, "C:\\");
  EXPECT_TRUE(d.exists);
  // The first four values match the open frame, columns 18 to 62 and rows 7 to 20, and 0x7F
  // matches its foreground 15 on background 7.
  EXPECT_EQ(d.after, (DialogState{18, 7, 62, 20, 0x7F, true}));
}

TEST_F(OpenDialogTest, AClickOnAnEntryChoosesIt) {
  // Row 12 holds the second entry. One click both selects and confirms it, with no Enter after it.
  Dialog d = RunOpen(folder_, Script().Enter().Key(kIdle).Click(33, 12));
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(d.name, "A.LXD");
}

TEST_F(OpenDialogTest, TypedNames) {
  folder_.Write("LISTE._01", "x");
  struct Case {
    const char* typed;
    std::string_view pattern;
    const char* returned;
    const char* why;
  };
  // A typed name without a dot is tried with the pattern as its extension. On a match it comes
  // back bare, so the result does not say which extension was found: TOTO stands for a .LXO file
  // and A for a .LXD file. Without a match .LXO is added, and a name holding a dot is only put in
  // capitals.
  const Case cases[] = {
      {"toto", "lx*", "TOTO", "matches TOTO.LXO: comes back bare"},
      {"a", "lx*", "A", "matches A.LXD"},
      {"fable", "lx*", "FABLE.LXO", "matches nothing here: .LXO added"},
      {"mots", "_*", "MOTS.LXO", ".LXO whatever the pattern"},
      {"liste", "_*", "LISTE", "matches LISTE._01"},
      {"nope.txt", "lx*", "NOPE.TXT", "a name with '.' as typed"},
      {"cours\\fable.lxo", "lx*", "COURS\\FABLE.LXO", "with its directory"},
  };
  for (const Case& c : cases) {
    Dialog d = RunOpen(folder_, Script().Type(c.typed).Enter(), c.pattern, c.pattern == "lx*" ? "FICHIER" : "SERIE");
    ASSERT_TRUE(d.returned) << c.typed;
    EXPECT_TRUE(d.confirmed) << c.typed;
    EXPECT_EQ(d.name, c.returned) << c.why;
    EXPECT_EQ(d.workDir, "") << c.typed << ": nothing was listed";
  }
}

TEST_F(OpenDialogTest, AfterBrowsingTypedNamesAreLookedUpWhereTheyWillBeOpened) {
  struct Case {
    const char* typed;
    const char* returned;
    const char* why;
  };
  // The lookup starts from the browsed directory, not from the start folder. COURS has no
  // TOTO.LX*, so toto counts as new and gets .LXO, while the leading backslash of \toto makes the
  // search begin at the root and find the file there.
  const Case cases[] = {
      {"fable", "FABLE", "COURS\\FABLE.LXO matches: comes back bare"},
      {"toto", "TOTO.LXO", "TOTO.LXO is in the start folder only: a new name here"},
      {"\\toto", "\\TOTO", "from the root, where it matches"},
  };
  for (const Case& c : cases) {
    Script s;
    s.Enter().Enter().Esc().Type(c.typed).Enter();  // into <COURS>, then back to the entry line
    Dialog d = RunOpen(folder_, s);
    ASSERT_TRUE(d.returned) << c.typed;
    EXPECT_EQ(d.name, c.returned) << c.why;
    EXPECT_EQ(d.workDir, "C:\\COURS\\") << c.typed;
  }
  // The entry line left empty lists that folder again.
  Script again;
  // The first two Enters list the root and open COURS, Esc returns to the entry line, and the
  // third Enter lists again. The last two Escs close the list and then the dialog.
  again.Enter().Enter().Esc().Enter().Key(kIdle).Mark("list").Esc().Esc();
  Dialog d = RunOpen(folder_, again);
  EXPECT_EQ(ListRow(d.run.marks["list"], 11), "<..>        ");
  EXPECT_EQ(ListRow(d.run.marks["list"], 12), "FABLE   .LXO");
}

TEST_F(OpenDialogTest, AWildcardNameWithADotBringsTheEntryLineBack) {
  Dialog d = RunOpen(folder_, Script().Type("*.lxo").Enter().Mark("again").Esc());
  ASSERT_TRUE(d.returned);
  const Screenshot& s = d.run.marks["again"];
  // The dot keeps the text as typed and the wildcard keeps it from being accepted, so it stays on
  // the line for editing: 5 characters and 23 dots make up the 28 cells.
  EXPECT_EQ(s.Cells(8, 32, 59), "*.LXO" + std::string(23, '.'));
  EXPECT_EQ(s.Cells(11, 30, 59), std::string(30, ' ')) << "no list";
  EXPECT_FALSE(d.confirmed);
  // A cancelled dialog still hands back the text of the entry line, so a caller must look at
  // confirmed before using the name.
  EXPECT_EQ(d.name, "*.LXO");
}

TEST_F(OpenDialogTest, AWildcardNameWithoutDotIsListed) {
  // T* matches TOTO.LXO with the pattern: it stands, and with its wildcard
  // the entry line comes back.
  Dialog back = RunOpen(folder_, Script().Type("t*").Enter().Mark("again").Esc());
  // The dot in the third cell is filler of the field, not part of the name: no extension was added
  // to T*.
  EXPECT_EQ(back.run.marks["again"].Cells(8, 32, 34), "T*.");
  // Z* matches nothing: Z*.LXO is listed, which finds no file but still
  // lists the directories.
  Dialog listed = RunOpen(folder_, Script().Type("z*").Enter().Key(kIdle).Mark("list").Esc().Esc());
  EXPECT_EQ(ListRow(listed.run.marks["list"], 11), "<COURS>     ");
  EXPECT_EQ(ListRow(listed.run.marks["list"], 12), std::string(12, ' '));
}

TEST_F(OpenDialogTest, ATypedDirectoryIsListedAndShownOnTheEntryLine) {
  Script s;
  // Below the root the first entry is <..>, so one Down is needed to reach the first file.
  s.Type("cours").Enter().Key(kIdle).Mark("list").Ext(scan::Down).Enter();
  Dialog d = RunOpen(folder_, s);
  ASSERT_TRUE(d.returned);
  const Screenshot& list = d.run.marks["list"];
  EXPECT_EQ(list.Cells(8, 32, 59), "C:\\COURS\\" + std::string(12, '.') + std::string(7, '.'));
  EXPECT_EQ(ListRow(list, 11), "<..>        ");
  EXPECT_EQ(ListRow(list, 12), "FABLE   .LXO");
  EXPECT_EQ(d.name, "FABLE.LXO");
  EXPECT_EQ(d.workDir, "C:\\COURS\\");
  EXPECT_TRUE(d.exists) << "tested in the listed directory";
}

TEST_F(OpenDialogTest, TheParentEntryListsTheParent) {
  Script s;
  // Enter on the first entry goes down into COURS the first time and, now that <..> heads the
  // list, back up to the root the second time.
  s.Enter().Enter().Key(kIdle).Mark("cours").Enter().Key(kIdle).Mark("root").Esc().Esc();
  Dialog d = RunOpen(folder_, s);
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(ListRow(d.run.marks["cours"], 11), "<..>        ");
  EXPECT_EQ(d.run.marks["cours"].Cells(8, 32, 40), "C:\\COURS\\");
  const Screenshot& root = d.run.marks["root"];
  EXPECT_EQ(ListRow(root, 11), "<COURS>     ") << "a root has no parent entry";
  EXPECT_EQ(root.Cells(8, 32, 52), "C:\\" + std::string(18, '.'));
  EXPECT_EQ(d.workDir, "C:\\");
  EXPECT_FALSE(d.confirmed);
}

TEST_F(OpenDialogTest, ADeepDirectoryIsOpenedFromItself) {
  const std::string host = "LEVELONE/LEVELTWO/LEVELTRI/LEVELFOR";
  folder_.MakeDirectory(host);
  folder_.Write(host + "/FABLE.LXO", "x");
  const std::string dos = "C:\\LEVELONE\\LEVELTWO\\LEVELTRI\\LEVELFOR\\";  // 39 characters
  Script s;
  s.Type("levelone\\leveltwo\\leveltri\\levelfor").Enter().Key(kIdle).Mark("list").Ext(scan::Down).Enter();
  Dialog d = RunOpen(folder_, s);
  ASSERT_TRUE(d.returned);
  // Only the display is cut. WorkDir keeps all 39 characters, and the chosen file is found through
  // it.
  EXPECT_EQ(d.run.marks["list"].Cells(8, 32, 51), dos.substr(dos.size() - 20)) << "the path's last 20 characters";
  EXPECT_EQ(d.name, "FABLE.LXO");
  EXPECT_EQ(d.workDir, dos);
  EXPECT_TRUE(d.exists);
}

TEST_F(OpenDialogTest, BrowsingStopsWhereThePathNoLongerFits) {
  // 27 levels make a directory path of 246 characters; the 28th level and the
  // mask would not fit in a name, so entering it rings and lists level 27 again.
  std::string host;
  for (int level = 1; level <= 28; ++level) host += (level > 1 ? "/" : "") + std::string("AAAAAAAA");
  folder_.MakeDirectory(host);
  // Nine characters come off, the last slash and the eight letters of level 28, so that F.LXO lies
  // in the deepest directory that can still be listed.
  std::string level27 = host.substr(0, host.size() - 9);
  folder_.Write(level27 + "/F.LXO", "x");
  Script walk;
  walk.Enter().Enter();  // the root lists <AAAAAAAA> first, then <COURS> and the files
  // The second Enter above has already opened level 1, so 26 more steps lead to level 27. The Down
  // in each step skips <..>.
  for (int level = 1; level < 27; ++level) walk.Ext(scan::Down).Enter();  // <..>, <AAAAAAAA>
  // Level 28 would bring the path to 246 + 9 = 255 characters, with no room left for a mask. The
  // dialog rings once and lists level 27 again, with the selection back on <..>.
  walk.Ext(scan::Down).Enter().Key(kIdle).Mark("refused");
  // Two Downs pass <..> and the directory of level 28 to reach F.LXO on row 13. Choosing it shows
  // that the refused step left the path usable.
  walk.Ext(scan::Down).Ext(scan::Down).Enter();
  Dialog d = RunOpen(folder_, walk);
  ASSERT_TRUE(d.returned);
  std::string expected = "C:\\";
  for (int level = 1; level <= 27; ++level) expected += "AAAAAAAA\\";
  EXPECT_EQ(d.workDir, expected);
  EXPECT_EQ(d.workDir.size(), 246u);
  EXPECT_EQ(ListRow(d.run.marks["refused"], 13), "F       .LXO");
  EXPECT_EQ(d.run.bells, 1);
  EXPECT_EQ(d.name, "F.LXO");
  EXPECT_TRUE(d.exists);
}

TEST(OpenDialog, NothingToListShowsTheMessageThenAnEmptyEntry) {
  HostFolder empty;
  Script s;
  // No idle key is needed before this mark, because the message waits for a key at once instead of
  // polling like the list. The q ends that wait.
  s.Enter().Mark("message").Key('q').Mark("back").Esc();
  Dialog d = RunOpen(empty, s);
  ASSERT_TRUE(d.returned);
  // 32 blanks from column 22, then the message; the field's end stays.
  EXPECT_EQ(d.run.marks["message"].Cells(8, 22, 60), "FICHIER : AUCUN FICHIER PRESENT " + std::string(6, '.') + " ");
  EXPECT_EQ(d.run.marks["back"].Cells(8, 22, 59), "FICHIER : " + std::string(28, '.'))
      << "the key that ended the wait is not typed";
  EXPECT_EQ(d.name, "");
}

TEST_F(OpenDialogTest, ATypedPathThatMatchesNothingIsNotReturned) {
  Script s;
  s.Type("c:\\nope\\x").Enter().Mark("message").Key('q').Esc();
  Dialog d = RunOpen(folder_, s);
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(d.run.marks["message"].Cells(8, 22, 52), "FICHIER : AUCUN FICHIER PRESENT");
  EXPECT_FALSE(d.confirmed);
  // With no match, .LXO is added and the result is then listed as if it were a directory. WorkDir
  // keeps the path of that attempt, so after a cancelled dialog it may name a directory that does
  // not exist.
  EXPECT_EQ(d.workDir, "C:\\NOPE\\X.LXO\\");
}

TEST_F(OpenDialogTest, CancellingTheEntryLine) {
  Dialog esc = RunOpen(folder_, Script().Type("ab").Esc());
  EXPECT_FALSE(esc.confirmed);
  EXPECT_EQ(esc.name, "AB");
  // The cancel label in the bottom border covers columns 32 to 48 of row 20. This click hits its
  // middle, and the one in the list below hits its last column.
  Dialog click = RunOpen(folder_, Script().Type("ab").Click(40, 20));
  ASSERT_TRUE(click.returned);
  EXPECT_FALSE(click.confirmed);
  Dialog inList = RunOpen(folder_, Script().Enter().Key(kIdle).Click(48, 20).Mark("back").Esc());
  ASSERT_TRUE(inList.returned);
  EXPECT_EQ(inList.run.marks["back"].Cells(8, 32, 59), std::string(28, '.')) << "the list's cancel goes back to the entry";
  EXPECT_FALSE(inList.confirmed);
}

TEST(FileDialogs, EachDialogResetsTheMouseIntoMousePresent) {
  HostFolder folder;
  for (bool mouse : {true, false}) {
    // Each starts from the opposite answer.
    auto open = [mouse](Str255& name) {
      // Starting from the opposite value makes the test fail if a dialog leaves MousePresent
      // alone. The name a.b holds a dot, so the open dialog accepts it although the folder is
      // empty.
      MousePresent = !mouse;
      return OpenDialog("lx*", "Charger", "FICHIER", name);
    };
    auto save = [mouse](Str255& name) {
      MousePresent = !mouse;
      return SaveDialog("Sauver", "TEXTE", name);
    };
    Dialog o = RunDialog(folder, Script().Type("a.b").Enter(), "", "", open, mouse);
    EXPECT_TRUE(o.confirmed);
    EXPECT_EQ(o.mousePresent, mouse);
    Dialog s = RunDialog(folder, Script().Type("a.b").Enter(), "", "", save, mouse);
    EXPECT_EQ(s.mousePresent, mouse);
  }
}

// ---- Save dialog ------------------------------------------------------------

TEST(SaveDialog, TheSaveFrameIsDrawnExactly) {
  HostFolder folder;
  Dialog d = RunSave(folder, Script().Mark("frame").Esc());
  const Screenshot& s = d.run.marks["frame"];
  EXPECT_EQ(s.Row(1), std::string(80, ' ')) << "no header";
  EXPECT_EQ(s.Bg(1, 1), 7);
  EXPECT_EQ(s.Bg(80, 25), 7);
  EXPECT_EQ(s.Cells(7, 18, 62), " ╔" + Repeat("═", 14) + " Sauver " + Repeat("═", 19) + "╗ ");
  EXPECT_EQ(s.Cells(8, 18, 62), " ║  TEXTE : " + std::string(30, '.') + " ║ ");
  // The save box has no list, so the cancel label sits on row 9 directly under the entry line.
  EXPECT_EQ(s.Cells(9, 18, 62), " ╚" + Repeat("═", 12) + " ANNULER : <ESC> " + Repeat("═", 12) + "╝ ");
  EXPECT_EQ(s.Row(10), std::string(80, ' '));
  // The screen is cleared to background 7 except around the box: row 10, just below it, keeps
  // background 0.
  EXPECT_EQ(s.Bg(30, 10), 0);
  Dialog e = RunSave(folder, Script().Mark("frame").Esc(), "EXERCICE");
  // EXERCICE is three letters longer than TEXTE, so the field shrinks from 30 cells to 27 and the
  // right border stays in place.
  EXPECT_EQ(e.run.marks["frame"].Cells(8, 18, 62), " ║  EXERCICE : " + std::string(27, '.') + " ║ ");
}

TEST(SaveDialog, RefusesEmptyNamesAndWildcards) {
  HostFolder folder;
  Script s;
  // A refused Enter leaves the text on the line, so the script goes on from there: Key(8) deletes
  // the star, the question mark is refused in its turn, and after the second Key(8) the plain A is
  // accepted.
  s.Enter().Mark("empty").Type("a*").Enter().Mark("star").Key(8).Type("?").Enter().Key(8).Enter();
  Dialog d = RunSave(folder, s);
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(d.run.marks["empty"].Cells(8, 30, 59), std::string(30, '.'));
  EXPECT_EQ(d.run.marks["star"].Cells(8, 30, 59), "A*" + std::string(28, '.'));
  EXPECT_TRUE(d.confirmed);
  // The save dialog adds no extension to a name without a dot, unlike the open dialog when it
  // finds no match.
  EXPECT_EQ(d.name, "A");
  EXPECT_EQ(d.workDir, "C:\\COURS\\") << "left alone";
  EXPECT_EQ(d.after, (DialogState{18, 7, 62, 9, 0x7F, true}));
}

TEST(SaveDialog, ReturnsTheEditedNameWithItsDirectory) {
  HostFolder folder;
  Dialog d = RunSave(folder, Script().Type("\\x").Enter(), "TEXTE", "FABLE.LXO");
  EXPECT_TRUE(d.confirmed);
  // The initial name stays on the line with the cursor at its end, so typed characters are
  // appended to it.
  EXPECT_EQ(d.name, "FABLE.LXO\\X");
  Dialog path = RunSave(folder, Script().Type("c:\\cours\\fable").Enter());
  // A typed path is returned whole in the name, and is not split into a directory for WorkDir and
  // a file name.
  EXPECT_EQ(path.name, "C:\\COURS\\FABLE");
}

TEST(SaveDialog, CancelWithEscOrTheCancelLabel) {
  HostFolder folder;
  Dialog esc = RunSave(folder, Script().Type("fab").Esc());
  EXPECT_FALSE(esc.confirmed);
  EXPECT_EQ(esc.name, "FAB");
  // Column 32 is the first cell of the cancel label, here on row 9.
  Dialog click = RunSave(folder, Script().Type("fab").Click(32, 9));
  ASSERT_TRUE(click.returned);
  EXPECT_FALSE(click.confirmed);
  Dialog elsewhere = RunSave(folder, Script().Type("fab").Click(40, 20));
  ASSERT_TRUE(elsewhere.returned);
  // A click away from the label ends the entry as Enter does. Row 20 carries the label in the open
  // dialog, so this also shows that the two dialogs test different rows.
  EXPECT_TRUE(elsewhere.confirmed) << "row 20 is not the save dialog's border";
}

// ---- Saving notice and FileExists ---------------------------------------------

TEST(SavingNotice, ShowsTheBoxAndReturnsAtOnce) {
  bool returned = false;
  // The script is empty, so a notice that waited for a key would end the run before returned is
  // set.
  RunResult r = RunScripted(Script(), [&] {
    SavingNotice("Sauver", "C:\\COURS\\FABLE.LXO");
    returned = true;
  });
  ASSERT_TRUE(returned);
  const Screenshot& s = r.screen;
  EXPECT_EQ(s.Cells(7, 18, 62), " ╔" + Repeat("═", 14) + " Sauver " + Repeat("═", 19) + "╗ ");
  // The path has 18 characters: with 2 blanks before it and 21 after, it fills the 41 inner cells.
  EXPECT_EQ(s.Cells(8, 18, 62), " ║  C:\\COURS\\FABLE.LXO" + std::string(21, ' ') + "║ ");
  EXPECT_EQ(s.Cells(9, 18, 62), " ╚" + Repeat("═", 9) + " Sauvegarde en cours " + Repeat("═", 11) + "╝ ");
  EXPECT_EQ(s.Fg(30, 8), 15);
  EXPECT_EQ(s.Bg(30, 8), 7);
}

TEST(SavingNotice, ALongPathKeepsItsEndInsideTheBox) {
  const std::string path = "C:\\LEVELONE\\LEVELTWO\\LEVELTRI\\LEVELFOR\\FABLE.LXO";  // 48
  RunResult r = RunScripted(Script(), [&] { SavingNotice("Sauver", path); });
  // Columns 22 to 60 give 39 cells. A path of 48 characters is cut to three dots and its last 36,
  // which keeps the file name visible.
  EXPECT_EQ(r.screen.Cells(8, 22, 60), "..." + path.substr(path.size() - 36));
  // The border is intact and the rows above and below stand where they were, so the long text
  // neither wrapped nor scrolled the box.
  EXPECT_EQ(r.screen.Cells(8, 61, 61), "║");
  EXPECT_EQ(r.screen.Cells(9, 29, 49), " Sauvegarde en cours ");
  EXPECT_EQ(r.screen.Cells(7, 34, 41), " Sauver ");
}

TEST(FileExists, TestsTheNameFromWorkDir) {
  HostFolder folder;
  folder.MakeDirectory("COURS");
  folder.Write("COURS/FABLE.LXO", "x");
  folder.Write("TOTO.LXO", "x");
  struct Case {
    const char* workDir;
    const char* name;
    bool exists;
  };
  // A relative name is looked up from WorkDir, an empty WorkDir meaning the root of the drive
  // here. A leading backslash or a full path overrides WorkDir. A directory does not count as a
  // file, and a missing drive or directory gives a plain false.
  const Case cases[] = {
      {"C:\\COURS\\", "FABLE.LXO", true}, {"C:\\COURS\\", "TOTO.LXO", false},
      {"", "TOTO.LXO", true},             {"", "COURS\\FABLE.LXO", true},
      {"", "COURS", false},               {"C:\\", "NOPE.LXO", false},
      {"D:\\", "TOTO.LXO", false},        {"C:\\NOPE\\", "FABLE.LXO", false},
      {"C:\\COURS\\", "\\TOTO.LXO", true}, {"C:\\COURS\\", "C:\\TOTO.LXO", true},
  };
  RunOptions options;
  options.drive = folder.path();
  RunScripted(Script(), [&] {
    for (const Case& c : cases) {
      WorkDir = c.workDir;
      EXPECT_EQ(FileExists(c.name), c.exists) << c.workDir << c.name;
    }
  }, options);
}

}  // namespace
