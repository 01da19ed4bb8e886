// The file name entry line, driven through the scripted console.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "files/nameentry.h"
#include "support/dialog_state.h"

namespace {

// The open dialog's field for "FICHIER": row 8, columns 32-59, cancel row 20.
constexpr int kColumn = 32;
constexpr int kRow = 8;
// The last column is 32 + 28 - 1 = 59, so column 60 is the first one outside the field.
constexpr int kWidth = 28;

// returned turns true only after NameEntry has come back, so a run that ended inside the entry is
// not mistaken for a confirmed name, which also has cancelled false.
struct Entry {
  bool cancelled = false;
  bool returned = false;
  std::string name;
  bool cursorHidden = false;
  RunResult run;
};

// early: keys already delivered when the entry starts.
Entry RunEntry(Script script, std::string initial = "", bool early = false) {
  Entry e;
  // The lambda runs within RunScripted and fills e by reference, while the run's own result
  // (bells, marked screens) goes into e.run when RunScripted returns.
  e.run = RunScripted(script, [&] {
    EnterOpenDialogWindow();
    Str255 name(initial);
    // This must come before NameEntry, since the test is about keys that are already there when
    // the entry begins.
    if (early) KeyWaiting();
    e.cancelled = NameEntry(kColumn, kRow, kWidth, 20, name);
    e.returned = true;
    e.name = name.str();
    // Read while the scripted run is still on and after NameEntry, so it shows the cursor state
    // the entry leaves behind.
    e.cursorHidden = CurrentDialogState().cursorHidden;
  });
  return e;
}

// Cells takes the last column itself, not one past it, hence the - 1.
std::string Field(const Screenshot& s, int width = kWidth) { return s.Cells(kRow, kColumn, kColumn + width - 1); }

TEST(NameEntry, LettersAreUpperCasedAndTheFieldShowsThem) {
  Entry e = RunEntry(Script().Type("toto").Mark("typed").Enter());
  ASSERT_TRUE(e.returned);
  EXPECT_FALSE(e.cancelled);
  EXPECT_EQ(e.name, "TOTO");
  // Four letters and 24 dots make up the 28 columns: the unused part of the field shows dots, not
  // blanks.
  EXPECT_EQ(Field(e.run.marks["typed"]), "TOTO" + std::string(24, '.'));
  EXPECT_EQ(e.run.bells, 0);
  EXPECT_TRUE(e.cursorHidden);
}

TEST(NameEntry, EveryCharacterOfAPathOrWildcardIsAccepted) {
  // Key 156 is 0x9C, the pound sign in code page 437. The letters c, a and b are upper-cased on
  // the way, the other characters stay as typed.
  Entry e = RunEntry(Script().Type("c:\\a-b_1$#@*?.9").Key(156).Enter());
  EXPECT_EQ(e.name, "C:\\A-B_1$#@*?.9\x9C");
  EXPECT_EQ(e.run.bells, 0);
}

TEST(NameEntry, RefusedCharactersAndKeysRingAndChangeNothing) {
  // A blank, a comma, a slash, a plus sign, é, an arrow and F1.
  Script s;
  // Seven refusals give seven bells: five typed characters and two extended keys. The é counts
  // once, though it takes two bytes in UTF-8.
  s.Type("AB").Type(" ,/+é").Ext(scan::Up).Ext(scan::F1).Mark("after").Enter();
  Entry e = RunEntry(s);
  EXPECT_EQ(e.name, "AB");
  EXPECT_EQ(e.run.bells, 7);
  EXPECT_EQ(Field(e.run.marks["after"]), "AB" + std::string(26, '.'));
}

TEST(NameEntry, BackspaceTakesBackAndIsSilentOnAnEmptyField) {
  Script s;
  // Key 8 is backspace. The first leaves AB, the next two empty the field, and the last two find
  // nothing to remove: they must neither ring nor cancel.
  s.Type("ABC").Key(8).Mark("one").Key(8).Key(8).Key(8).Key(8).Mark("empty").Enter();
  Entry e = RunEntry(s);
  EXPECT_EQ(Field(e.run.marks["one"]), "AB" + std::string(26, '.'));
  EXPECT_EQ(Field(e.run.marks["empty"]), std::string(28, '.'));
  EXPECT_EQ(e.run.bells, 0);
  EXPECT_EQ(e.name, "");
  EXPECT_FALSE(e.cancelled);
}

TEST(NameEntry, ALongNameScrollsBothWays) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";  // 29, field 28
  Script s;
  s.Type(typed).Mark("long").Key(8).Mark("fits").Key(8).Mark("shorter").Enter();
  Entry e = RunEntry(s);
  // 29 characters in 28 columns push the first one out, so the field runs from B to 2, with no dot
  // left.
  EXPECT_EQ(Field(e.run.marks["long"]), typed.substr(1));
  EXPECT_EQ(Field(e.run.marks["fits"]), typed.substr(0, 28)) << "shown from its first character again";
  // With 27 characters left there is one free column, and it shows a dot again.
  EXPECT_EQ(Field(e.run.marks["shorter"]), typed.substr(0, 27) + ".");
  EXPECT_EQ(e.name, typed.substr(0, 27));
  // Nothing was written past the field.
  EXPECT_EQ(e.run.marks["long"].Cells(kRow, 60, 62), "   ");
}

TEST(NameEntry, AnEntryStartingWithALongNameShowsItsEnd) {
  // The path has 38 characters, so the first 10, up to the F of FABLES, are out of view. The name
  // returned is still the whole path.
  Entry e = RunEntry(Script().Mark("start").Enter(), "C:\\COURS\\FABLES\\LAFONTAINE\\CORBEAU.LXO");
  EXPECT_EQ(Field(e.run.marks["start"]), "ABLES\\LAFONTAINE\\CORBEAU.LXO");
  EXPECT_EQ(e.name, "C:\\COURS\\FABLES\\LAFONTAINE\\CORBEAU.LXO");
}

TEST(NameEntry, NoMoreThanSixtyThreeCharactersCanBeTyped) {
  // 67 keys are sent and 63 are kept. The three X too many and the a each ring, which makes 4
  // bells.
  Entry e = RunEntry(Script().Type(std::string(66, 'X')).Type("a").Enter());
  EXPECT_EQ(e.name, std::string(63, 'X'));
  EXPECT_EQ(e.run.bells, 4);
}

TEST(NameEntry, EscCancelsAndKeepsTheTypedText) {
  // The text comes back even on Esc, so a caller must look at the return value and not at an empty
  // name to know that the entry was cancelled.
  Entry e = RunEntry(Script().Type("fab").Esc());
  EXPECT_TRUE(e.cancelled);
  EXPECT_EQ(e.name, "FAB");
  EXPECT_TRUE(e.cursorHidden);
}

TEST(NameEntry, KeysTypedBeforeTheEntryAreLost) {
  Script s;
  // With early set, X and Y come before the entry. A name of A alone shows that NameEntry drops
  // them and does not take them as first letters.
  s.Key('X').Together().Key('Y');
  s.Type("A").Enter();
  Entry e = RunEntry(s, "", true);
  EXPECT_EQ(e.name, "A");
}

TEST(NameEntry, ClicksCancelOnTheCancelZoneAndConfirmElsewhere) {
  struct Case {
    int column, row;
    bool cancelled;
  };
  // The cancel zone is row 20, the row passed to NameEntry, from column 32 to column 48, both
  // included. Columns 31 and 49 test its edges, and a click anywhere else on the screen confirms.
  for (Case c : {Case{32, 20, true}, Case{48, 20, true}, Case{40, 20, true}, Case{31, 20, false},
                 Case{49, 20, false}, Case{40, 12, false}, Case{1, 1, false}}) {
    Entry e = RunEntry(Script().Type("ab").Click(c.column, c.row));
    ASSERT_TRUE(e.returned) << c.column << "," << c.row;
    EXPECT_EQ(e.cancelled, c.cancelled) << c.column << "," << c.row;
    EXPECT_EQ(e.name, "AB");
  }
}

TEST(StripSpaces, RemovesEveryBlank) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"TOTO    .LXO", "TOTO.LXO"}, Case{"         README", "README"},
                 Case{" A B ", "AB"}, Case{"", ""}, Case{"   ", ""}}) {
    // StripSpaces changes the string in place. Blanks inside go as well as those at the ends, and
    // a string of blanks alone becomes empty.
    Str255 s = c.in;
    StripSpaces(s);
    EXPECT_EQ(s.str(), c.out) << c.in;
  }
}

}  // namespace
