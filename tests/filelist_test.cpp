// The directory listing's order and the list chooser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "files/filelist.h"
#include "files/workdir.h"
#include "screen/screenarea.h"
#include "support/dialog_state.h"
#include "support/host_folder.h"

namespace {

// Fills the global list from index 0. Entries past the new count keep what an earlier test left,
// so readers must stop at the count.
void FillList(const std::vector<std::string>& entries) {
  FileList.count = static_cast<int>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) FileList.entry[i] = entries[i];
}

std::vector<std::string> Listed(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(FileList.entry[i].str());
  return out;
}

TEST(SortFileList, PadsFileEntriesAndOrdersByExtensionThenName) {
  struct Case {
    const char* what;
    std::vector<std::string> in, out;
  };
  // Padding puts the dot in column 9, so a full entry has 12 characters. Character codes decide
  // between extensions and directories: $ (24h) and 1 (31h) come before < (3Ch), letters and _
  // (5Fh) after it. README has its name where others have their extension, so it follows LXO
  // because R follows L.
  const Case cases[] = {
      {"the parent, directories, then files by extension",
       {"TOTO.LXO", "<COURS>", "A.LXD", "ZZ.LXO", "<..>"},
       {"<..>", "<COURS>", "A       .LXD", "TOTO    .LXO", "ZZ      .LXO"}},
      {"a shorter name before a longer one that it begins",
       {"ABC.LXO", "AB.LXO", "EXERCICE.LXX"},
       {"AB      .LXO", "ABC     .LXO", "EXERCICE.LXX"}},
      {"extensions below '<' before directories, letters and '_' after",
       {"B._MO", "<DIR>", "C.LXO", "A.1AB", "D.$$$", "<AAA>"},
       {"D       .$$$", "A       .1AB", "<AAA>", "<DIR>", "C       .LXO", "B       ._MO"}},
      {"a name without extension gets nine blanks and sorts by its name",
       {"README", "A.LXO", "<X>"},
       {"<X>", "A       .LXO", "         README"}},
  };
  for (const Case& c : cases) {
    FillList(c.in);
    // The sort also rewrites each file entry in its padded form, in place.
    SortFileList(static_cast<int>(c.in.size()));
    EXPECT_EQ(Listed(static_cast<int>(c.in.size())), c.out) << c.what;
  }
}

// ---- Listing a directory ---------------------------------------------------

struct Listing {
  // The starting value -1 tells a listing that never returned from one that found nothing, which
  // gives 0.
  int count = -1;
  std::vector<std::string> entries;
  std::string workDir;
  bool keyStillWaiting = false;
  RunResult run;
};

// Lists mask with drive C: on folder, inside the open dialog's window.
Listing RunListing(const HostFolder& folder, std::string mask, Script script = Script()) {
  Listing l;
  RunOptions options;
  options.drive = folder.path();
  l.run = RunScripted(script, [&] {
    EnterOpenDialogWindow();
    // A directory that no test lists, so a listing that failed to set WorkDir would show.
    WorkDir = "C:\\ELSEWHERE\\";
    l.count = ListDirectory("FICHIER", mask);
    l.entries = Listed(l.count);
    l.workDir = WorkDir.str();
    // Asked inside the run, straight after the listing, while the script's unread keys are still
    // there to be seen.
    l.keyStillWaiting = KeyWaiting();
  }, options);
  return l;
}

TEST(ListDirectory, FilesThenDirectoriesInTheirOrder) {
  HostFolder folder;
  folder.MakeDirectory("D");
  // The names are written out of order, one in lower case, which must come back in upper case.
  // NOTES.TXT does not match the mask.
  for (const char* f : {"D/toto.lxo", "D/A.LXD", "D/ZZ.LXO", "D/README", "D/NOTES.TXT"}) folder.Write(f, "x");
  folder.MakeDirectory("D/COURS");
  folder.MakeDirectory("D/COURS.OLD");  // has an extension: not a *. match
  Listing l = RunListing(folder, "C:\\D\\*.LX*");
  EXPECT_EQ(l.entries, (std::vector<std::string>{"<..>", "<COURS>", "A       .LXD", "TOTO    .LXO",
                                                 "ZZ      .LXO"}))
      << "README is found by the directory search but is a file, not listed";
  EXPECT_EQ(l.workDir, "C:\\D\\");
  EXPECT_EQ(l.run.screen.Cells(8, 22, 60), std::string(39, ' ')) << "no message";
}

TEST(ListDirectory, ARelativeMaskListsTheRootWithoutParent) {
  HostFolder folder;
  folder.Write("FABLE.LXO", "x");
  folder.MakeDirectory("COURS");
  Listing l = RunListing(folder, "*.lx*");
  EXPECT_EQ(l.entries, (std::vector<std::string>{"<COURS>", "FABLE   .LXO"}));
  // The directory is the root of the drive, not the ELSEWHERE set before the call, and the root
  // has no parent entry.
  EXPECT_EQ(l.workDir, "C:\\");
}

TEST(ListDirectory, NothingFoundShowsTheMessageAndLeavesTheKey) {
  HostFolder folder;
  folder.Write("NOTES.TXT", "x");
  Script s;
  // The message waits until a key is there, so the script has to supply one even though the
  // listing leaves it unread.
  s.Key('x');
  Listing l = RunListing(folder, "*.lx*", s);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.run.screen.Cells(8, 22, 53), "FICHIER : AUCUN FICHIER PRESENT ");
  EXPECT_TRUE(l.keyStillWaiting) << "the key that ends the wait is not read";
  EXPECT_EQ(l.workDir, "C:\\") << "a listing that finds nothing still sets the directory";
}

TEST(ListDirectory, NothingFoundWaitsForAClickToo) {
  HostFolder folder;
  Listing l = RunListing(folder, "*.lx*", Script().Click(5, 5));
  EXPECT_EQ(l.count, 0);
  EXPECT_FALSE(l.run.scriptEnded) << "the click ended the wait";
}

TEST(ListDirectory, AnEmptySubdirectoryStillListsItsParent) {
  HostFolder folder;
  folder.MakeDirectory("VIDE");
  Listing l = RunListing(folder, "C:\\VIDE\\*.lx*");
  EXPECT_EQ(l.entries, std::vector<std::string>{"<..>"});
  // The parent entry counts as something found, so the message is not shown.
  EXPECT_EQ(l.run.screen.Cells(8, 22, 60), std::string(39, ' '));
}

TEST(ListDirectory, AMissingDirectoryFindsNothingAndBecomesWorkDir) {
  HostFolder folder;
  Listing l = RunListing(folder, "C:\\NOPE\\*.lx*", Script().Key(13));
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.workDir, "C:\\NOPE\\");
}

TEST(ListDirectory, WorkDirHoldsADeepDirectoryWhole) {
  HostFolder folder;
  const std::string host = "LEVELONE/LEVELTWO/LEVELTRI/LEVELFOR";
  folder.MakeDirectory(host);
  folder.Write(host + "/FABLE.LXO", "x");
  Listing l = RunListing(folder, "C:\\LEVELONE\\LEVELTWO\\LEVELTRI\\LEVELFOR\\*.LX*");
  // The path has 39 characters, 3 for the drive and root and 9 for each of the four levels; a
  // shorter string would cut it.
  EXPECT_EQ(l.workDir, "C:\\LEVELONE\\LEVELTWO\\LEVELTRI\\LEVELFOR\\");
  EXPECT_EQ(l.entries, (std::vector<std::string>{"<..>", "FABLE   .LXO"}));
}

TEST(ListDirectory, StopsAtTwoHundredFiftyFiveEntries) {
  HostFolder folder;
  // 270 files, F1000 to F1269, are more than the list takes.
  for (int i = 0; i < 270; ++i) folder.Write("F" + std::to_string(1000 + i) + ".LXO", "x");
  folder.MakeDirectory("COURS");
  Listing l = RunListing(folder, "*.LXO");
  EXPECT_EQ(l.count, 255);
  EXPECT_EQ(FileList.count, 255);
  // The size also shows that COURS was left out: <COURS> has only seven characters, and the files
  // fill the list before directories are added.
  for (const std::string& e : l.entries) EXPECT_EQ(e.size(), 12u) << e;
}

// ---- The chooser ----------------------------------------------------------

struct Choice {
  // Set only after the chooser comes back, so it stays false when the run ends inside it.
  bool returned = false;
  bool cancelled = false;
  std::string name;
  DialogState after;
  RunResult run;
};

// A key the chooser ignores. The scripted console records a mark at the
// program's next poll, and a click's release is followed by a poll before the
// click is acted on: a mark right after a click, or a click before the
// chooser waits, would come too early. This key makes the program go round.
constexpr uint8_t kIdle = 'x';

// count entries F01.LXO, F02.LXO, ... already padded, as a listing leaves them.
Choice RunChooser(Script script, int count = 20) {
  std::vector<std::string> entries;
  // Three characters and five blanks make the eight of a name. The single leading zero keeps the
  // width right up to 99 entries.
  for (int i = 1; i <= count; ++i) entries.push_back((i < 10 ? "F0" : "F") + std::to_string(i) + "     .LXO");
  FillList(entries);
  Choice c;
  c.run = RunScripted(script, [&] {
    EnterOpenDialogWindow();
    ClearWindow();
    SetCursorVisible(false);  // as the entry line leaves it
    // A marker value: a cancelled choice must leave the caller's name as it was.
    Str255 name = "UNTOUCHED";
    c.cancelled = ChooseFromList(name, count);
    c.returned = true;
    c.name = name.str();
    c.after = CurrentDialogState();
  });
  return c;
}

std::string Entry(int i) { return (i < 10 ? "F0" : "F") + std::to_string(i) + "     .LXO"; }

// The row that is lit (white on black from column 30 to 57; the marks in
// columns 58-59 are drawn over the bar), or 0.
int LitRow(const Screenshot& s) {
  int lit = 0;
  for (int row = 11; row <= 18; ++row) {
    bool bar = true;
    for (int column = 30; column <= 57; ++column) bar = bar && s.Fg(column, row) == 15 && s.Bg(column, row) == 0;
    if (bar) lit = row;
  }
  return lit;
}

// Checks a page of eight rows whose top entry is first. With first 17 and count 20, last is 20:
// rows 11 to 14 show entries 17 to 20, rows 15 to 18 must be blank, the upper mark is shown and
// the lower one is not.
void ExpectPage(const Screenshot& s, int first, int count, const std::string& what) {
  int last = std::min(first + 7, count);
  for (int row = 11; row <= 18; ++row) {
    int i = first + row - 11;
    std::string text = i <= last ? Entry(i) : "";
    EXPECT_EQ(s.Cells(row, 30, 30 + 11), (text + std::string(12, ' ')).substr(0, 12)) << what << " row " << row;
  }
  EXPECT_EQ(s.Cells(11, 58, 59), first > 1 ? "««" : "  ") << what;
  EXPECT_EQ(s.Cells(18, 58, 59), last < count ? "»»" : "  ") << what;
}

TEST(ChooseFromList, TwentyEntriesPagedByKeys) {
  Script s;
  s.Key(kIdle).Mark("start").Ext(scan::PgDn).Mark("second").Ext(scan::PgDn).Mark("third");
  // From 17, Up goes to 16, the bottom row of the page before. Five Downs then give 17, 18, 19, 20
  // and 20 again, on row 11 + 3 = 14.
  s.Ext(scan::Up).Mark("up").Ext(scan::Down).Ext(scan::Down).Ext(scan::Down).Ext(scan::Down).Ext(scan::Down);
  s.Mark("end").Enter();
  Choice c = RunChooser(s);
  ASSERT_TRUE(c.returned);
  ExpectPage(c.run.marks["start"], 1, 20, "first page");
  EXPECT_EQ(LitRow(c.run.marks["start"]), 11);
  ExpectPage(c.run.marks["second"], 9, 20, "PgDn");
  EXPECT_EQ(LitRow(c.run.marks["second"]), 11);
  ExpectPage(c.run.marks["third"], 17, 20, "last page");
  EXPECT_EQ(LitRow(c.run.marks["third"]), 11);
  EXPECT_EQ(LitRow(c.run.marks["up"]), 18) << "Up from 17 shows the page before with 16 lit";
  EXPECT_EQ(LitRow(c.run.marks["end"]), 14) << "Down from 20 stays on 20";
  EXPECT_EQ(c.run.marks["end"].Bg(59, 14), 0) << "the bar reaches the list's last column";
  EXPECT_EQ(c.run.marks["end"].Bg(60, 14), 7);
  EXPECT_FALSE(c.cancelled);
  EXPECT_EQ(c.name, Entry(20)) << "the entry's text, blanks included";
  EXPECT_EQ(LitRow(c.run.screen), 14) << "ENTER leaves the choice lit";
  EXPECT_EQ(c.after, (DialogState{18, 7, 62, 20, 0x7F, true})) << "the open dialog's window again";
}

TEST(ChooseFromList, MovesStopAtBothEnds) {
  Script s;
  // Up on entry 1 does nothing, two Downs reach 3, and PgUp would go eight back to -5, so it stops
  // at 1.
  s.Ext(scan::Up).Mark("up").Ext(scan::Down).Ext(scan::Down).Ext(scan::PgUp).Mark("pgup").Enter();
  Choice c = RunChooser(s);
  EXPECT_EQ(LitRow(c.run.marks["up"]), 11);
  EXPECT_EQ(LitRow(c.run.marks["pgup"]), 11) << "PgUp from 3 selects 1";
  EXPECT_EQ(c.name, Entry(1));
}

TEST(ChooseFromList, OnlyTheCodeCountsSoLettersMove) {
  // Q = PgDn, P = Down, H = Up, I = PgUp: 1 -> 9 -> 10 -> 11 -> 10 -> 2.
  Choice c = RunChooser(Script().Type("QPPHI").Enter());
  EXPECT_EQ(c.name, Entry(2));
}

TEST(ChooseFromList, EscLeavesTheListWithoutHighlight) {
  Choice c = RunChooser(Script().Ext(scan::Down).Esc());
  EXPECT_TRUE(c.cancelled);
  EXPECT_EQ(c.name, "UNTOUCHED");
  EXPECT_EQ(LitRow(c.run.screen), 0);
  ExpectPage(c.run.screen, 1, 20, "still shown");
}

TEST(ChooseFromList, AClickOnAnEntrySelectsAndConfirms) {
  // Row 13 is the third of the page that starts at 9, so the click picks entry 11. No ENTER is
  // needed.
  Choice c = RunChooser(Script().Ext(scan::PgDn).Click(35, 13));  // after PgDn: page 9-16
  ASSERT_TRUE(c.returned);
  EXPECT_FALSE(c.cancelled);
  EXPECT_EQ(c.name, Entry(11));
  EXPECT_EQ(LitRow(c.run.screen), 13);
}

TEST(ChooseFromList, ClicksOnTheMarksPage) {
  Script s;
  // Both columns of the lower mark are tried, 58 and then 59. Paging by a click selects the new
  // page's first entry, which is why ENTER at the end returns entry 9.
  s.Key(kIdle).Click(58, 18).Key(kIdle).Mark("down").Click(59, 18).Key(kIdle).Mark("last");
  s.Click(59, 11).Key(kIdle).Mark("back").Enter();
  Choice c = RunChooser(s);
  ExpectPage(c.run.marks["down"], 9, 20, "click on »»");
  ExpectPage(c.run.marks["last"], 17, 20, "click on »» again");
  ExpectPage(c.run.marks["back"], 9, 20, "click on ««");
  EXPECT_EQ(c.name, Entry(9));
}

TEST(ChooseFromList, ClicksOutsideTheEntriesAreIgnored) {
  // On the last page rows 15-18 show nothing; column 49 is beyond the
  // clickable part of a row; row 19 is below the list.
  Script s;
  // An accepted click would confirm and end the chooser, so reaching the mark with row 11 still
  // lit shows that all five were passed over.
  s.Ext(scan::PgDn).Ext(scan::PgDn).Click(35, 15).Click(40, 18).Click(49, 12).Click(35, 19).Click(10, 5);
  s.Key(kIdle).Mark("after").Enter();
  Choice c = RunChooser(s);
  ASSERT_TRUE(c.returned);
  EXPECT_EQ(LitRow(c.run.marks["after"]), 11);
  EXPECT_EQ(c.name, Entry(17));
}

TEST(ChooseFromList, AClickOnTheCancelLabelCancels) {
  // The two columns are the ends of the clickable label.
  for (int column : {32, 48}) {
    Choice c = RunChooser(Script().Key(kIdle).Click(column, 20));
    ASSERT_TRUE(c.returned) << column;
    EXPECT_TRUE(c.cancelled) << column;
    EXPECT_EQ(LitRow(c.run.screen), 0);
  }
  // The click one column further does nothing, so the chooser is still waiting and ENTER confirms
  // the lit entry.
  Choice c = RunChooser(Script().Key(kIdle).Click(49, 20).Enter());
  EXPECT_FALSE(c.cancelled) << "column 49 is past the label";
}

TEST(ChooseFromList, AnEmptyListCancelsAtOnceAndDrawsNothing) {
  // The script is empty, so the chooser must return without asking for input.
  Choice c = RunChooser(Script(), 0);
  ASSERT_TRUE(c.returned);
  EXPECT_TRUE(c.cancelled);
  EXPECT_EQ(c.name, "UNTOUCHED");
  for (int row = 11; row <= 18; ++row) EXPECT_EQ(c.run.screen.Cells(row, 30, 59), std::string(30, ' '));
}

TEST(ChooseFromList, AShortListHasNoMarks) {
  // PgDn from 1 would reach 9 and is held at 3. The page still begins at entry 1, so neither mark
  // appears.
  Choice c = RunChooser(Script().Ext(scan::PgDn).Mark("pgdn").Enter(), 3);
  ExpectPage(c.run.marks["pgdn"], 1, 3, "three entries");
  EXPECT_EQ(c.name, Entry(3)) << "PgDn past the end selects the last";
}

}  // namespace
