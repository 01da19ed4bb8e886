// The rules definition dialog: the box, the four choices, the durations and
// consultations, the final prompt by key and by click, starting again.
#include <gtest/gtest.h>

#include <string>

#include "console/mouse.h"
#include "docfiles.h"
#include "documents/document.h"
#include "rules/rulesdialog.h"
#include "program/mainloop.h"
#include "rules/rulessummary.h"

using docfiles::DriveTest;
using docfiles::Repeat;

namespace {

// placedWord, symbolScreen, letterGroups, initialDisplay, displayTens,
// consultations, consultSeconds
const RulesRecord kNoReading{false, false, false, false, 0, 0, 1};

// Inner row n of the dialog is screen row 8 + n; its questions start at
// screen column 18.
std::string Question(const Screenshot& s, int n) { return s.Cells(8 + n, 18, 70); }

// Each test seeds the shared globals through Define, plays scripted keys or clicks into the real
// dialog, then checks the marked screens, Doc.rules and rulesCode. A script must supply exactly
// the answers the dialog asks for, because the number of questions depends on earlier answers.
class RulesDialogTest : public DriveTest {
 protected:
  // Resets every global the checks read, since some tests call it repeatedly in a loop. The dialog
  // proposes the values already in the record, so start decides what a bare ENTER accepts.
  RunResult Define(const RulesRecord& start, const Script& script) {
    Doc.rules = start;
    // No real code looks like this, so finding it afterwards proves that the dialog stored
    // nothing.
    rulesCode = "old";
    RulesAttached = false;
    returned_ = false;
    return Run(
        [this] {
          DefineRules(Doc.rules, ResetMouse());
          // Reached only when DefineRules returns; if the script runs out while a question waits,
          // the flag stays false.
          returned_ = true;
        },
        script);
  }
  bool returned_ = false;
};

TEST_F(RulesDialogTest, BoxQuestionsAndFinalPrompt) {
  Script s;
  // Four ENTERs accept the four choices. The reading is on in this record, so three more follow:
  // reading duration, consultations and consultation length.
  s.Mark("first").Enter().Enter().Enter().Enter().Mark("duration").Enter().Enter().Enter().Mark("final").Key('o');
  RunResult r = Define({false, true, false, true, 4, 2, 3}, s);
  const Screenshot& first = r.marks["first"];
  // Cells takes the row first and then the column range, whereas Fg and Bg take the column first.
  EXPECT_EQ(first.Cells(8, 11, 72), " ╔" + Repeat("═", 24) + "  CHOIX : " + Repeat("═", 25) + "╗");
  for (int row = 9; row <= 17; ++row) {
    EXPECT_EQ(first.Cells(row, 11, 12), " ║") << row;
    EXPECT_EQ(first.Cells(row, 72, 72), "║") << row;
  }
  EXPECT_EQ(first.Cells(18, 11, 72), " ╚" + Repeat("═", 59) + "╝");
  EXPECT_EQ(first.Bg(11, 8), 7);
  EXPECT_EQ(first.Bg(73, 18), 7);
  EXPECT_EQ(first.Fg(12, 8), 8);
  EXPECT_EQ(Question(first, 2), "- PRINCIPE : Découverte ou mot Placé ?           D   ");
  EXPECT_EQ(Question(first, 3), std::string(53, ' '));  // asked one at a time
  // The two initials in white, the rest and the answer in dark grey.
  EXPECT_EQ(first.Fg(31, 10), 15);
  EXPECT_EQ(first.Fg(49, 10), 15);
  // The cells on either side of each initial (30 and 32, 48 and 50) show that only one letter is
  // highlighted; 67 is the answer column.
  for (int col : {18, 30, 32, 48, 50, 67}) EXPECT_EQ(first.Fg(col, 10), 8) << col;

  const Screenshot& d = r.marks["duration"];
  EXPECT_EQ(Question(d, 3), "- Ecran Vide ou Symboles ?                       S   ");
  EXPECT_EQ(Question(d, 4), "- Groupes de lettres ou Mots entiers ?           M   ");
  EXPECT_EQ(Question(d, 5), "- Affichage initial (O/N) ?                      O   ");
  EXPECT_EQ(d.Fg(40, 13), 8);  // the slash between the initials
  EXPECT_EQ(d.Fg(39, 13), 15);
  EXPECT_EQ(d.Fg(41, 13), 15);
  EXPECT_EQ(Question(d, 6), "    Durée  (+ - puis <ENTREE>) :  40 secondes        ");

  const Screenshot& f = r.marks["final"];
  // The consultations question stands on inner row 7 because the reading duration took row 6;
  // without a reading it moves up to row 6.
  EXPECT_EQ(Question(f, 7), "- Consultations autorisées (+ - puis <ENTREE>) : 2   ");
  EXPECT_EQ(Question(f, 8), "    Durée  (+ - puis <ENTREE>) :  3 secondes         ");
  EXPECT_EQ(Question(f, 9), "RECOMMENCER : <ESC>              OK : AUTRE TOUCHE   ");
  EXPECT_EQ(f.Fg(18, 17), 8);

  EXPECT_TRUE(returned_);
  EXPECT_TRUE(RulesAttached);
  // In order: symbols 2, whole words 2, reading on 1, 2 consultations, 4 tens of seconds, length
  // less one (3 gives 2), and découverte 2.
  EXPECT_EQ(rulesCode, "2212422");
}

// A blank only inverts the proposal and waits for ENTER, while a letter of the set answers at
// once.
TEST_F(RulesDialogTest, ChoiceKeys) {
  struct Case {
    const char* name;
    bool start;
    Script keys;  // answers to the principle question
    bool placed;
  } cases[] = {
      {"ENTER keeps D", false, Script().Enter(), false},
      {"ENTER keeps P", true, Script().Enter(), true},
      {"blank then ENTER keeps the inverted P", false, Script().Key(' ').Enter(), true},
      {"two blanks then ENTER", false, Script().Key(' ').Key(' ').Enter(), false},
      {"d chooses D whatever is shown", true, Script().Key('d'), false},
      {"D after a blank", false, Script().Key(' ').Key('D'), false},
      {"p chooses P", false, Script().Key('p'), true},
      {"keys outside the set are ignored", true, Script().Key('x').Key('o').Key('1').Enter(), true},
      {"Down confirms like ENTER", true, Script().Ext(scan::Down), true},
      {"F10 is D by its scan code", true, Script().Ext(scan::F10), false},
  };
  for (const Case& c : cases) {
    Script s = c.keys;
    // Three choices and the consultations remain. With no reading and no consultation neither
    // duration is asked, so a fifth ENTER would reach the final prompt.
    s.Enter().Enter().Enter().Enter().Key('o');  // the other questions, then OK
    RulesRecord start = kNoReading;
    start.placedWord = c.start;
    Define(start, s);
    EXPECT_TRUE(returned_) << c.name;
    EXPECT_EQ(Doc.rules.placedWord, c.placed) << c.name;
    // The principle is the last of the seven characters, though it is the first question asked.
    EXPECT_EQ(rulesCode[6], c.placed ? '1' : '2') << c.name;
  }
}

TEST_F(RulesDialogTest, IgnoredKeysLeaveTheQuestionWaiting) {
  RulesRecord start = kNoReading;
  start.placedWord = true;
  // The script stops at the second question, so this checks the screen and the record, not a
  // finished dialog.
  RunResult r = Define(start, Script().Key('x').Key('+').Enter().Mark("after"));
  EXPECT_EQ(r.marks["after"].Cells(10, 67, 67), "P");
  EXPECT_EQ(r.marks["after"].Cells(11, 18, 25), "- Ecran ");
  EXPECT_TRUE(Doc.rules.placedWord);
}

TEST_F(RulesDialogTest, HomeAnswersTheProposalsQuestionWithG) {
  // The scan code of Home is 0x47, the character G, so it answers the third question without an
  // ENTER.
  Define(kNoReading, Script().Enter().Enter().Ext(scan::Home).Enter().Enter().Key('o'));
  EXPECT_TRUE(Doc.rules.letterGroups);
  EXPECT_EQ(rulesCode, "1120002");
}

TEST_F(RulesDialogTest, ReadingDurationOnTheScaleOneToTen) {
  RulesRecord start = kNoReading;
  start.initialDisplay = true;
  Script s;
  s.Enter().Enter().Enter().Enter().Mark("unlimited").Key('+').Mark("still").Key('-').Mark("ninety");
  // Eight steps go from 90 down to 10 seconds; the next minus must change nothing.
  for (int i = 0; i < 8; ++i) s.Key('-');
  s.Mark("ten").Key('-').Mark("floor").Key('x').Key('+').Mark("twenty");
  // From 20 seconds, eight steps reach ten tens, the top of the scale, which is shown as
  // unlimited.
  for (int i = 0; i < 8; ++i) s.Key('+');
  s.Mark("back").Enter().Enter().Key('o');
  RunResult r = Define(start, s);
  // Eleven cells, the width of the longest text, so remains of a previous value would show up.
  auto value = [&](const char* mark) { return r.marks[mark].Cells(14, 52, 62); };
  EXPECT_EQ(value("unlimited"), "à volonté  ");
  EXPECT_EQ(value("still"), "à volonté  ");
  EXPECT_EQ(value("ninety"), "90 secondes");
  EXPECT_EQ(value("ten"), "10 secondes");
  EXPECT_EQ(value("floor"), "10 secondes");
  EXPECT_EQ(value("twenty"), "20 secondes");
  EXPECT_EQ(value("back"), "à volonté  ");
  EXPECT_EQ(Doc.rules.displayTens, 0);  // unlimited is stored as 0
  EXPECT_EQ(rulesCode, "1210002");
}

TEST_F(RulesDialogTest, DurationKeptWhenTheReadingIsTurnedOff) {
  RulesRecord start = kNoReading;
  start.initialDisplay = true;
  start.displayTens = 3;
  // "n" turns the reading off: no duration question, the value stays.
  RunResult r = Define(start, Script().Enter().Enter().Enter().Key('n').Mark("next").Enter().Key('o'));
  EXPECT_EQ(Question(r.marks["next"], 6).find("- Consultations"), 0u);
  // The fifth digit still holds the 3 tens although the third says the reading is off.
  EXPECT_EQ(rulesCode, "1220302");
}

TEST_F(RulesDialogTest, ConsultationsFromZeroToNine) {
  RulesRecord start = kNoReading;
  start.consultations = 8;
  start.consultSeconds = 4;
  Script s;
  s.Enter().Enter().Enter().Enter().Key('+').Key('+').Mark("nine");
  // Nine steps go from 9 to 0, and the tenth must stay there.
  for (int i = 0; i < 10; ++i) s.Key('-');
  s.Mark("zero").Enter().Mark("final").Key('o');
  RunResult r = Define(start, s);
  EXPECT_EQ(r.marks["nine"].Cells(14, 67, 68), "9 ");
  EXPECT_EQ(r.marks["zero"].Cells(14, 67, 68), "0 ");
  // No length question with no consultation; the prompt stays on row 9.
  EXPECT_EQ(Question(r.marks["final"], 7), std::string(53, ' '));
  EXPECT_EQ(Question(r.marks["final"], 9).substr(0, 19), "RECOMMENCER : <ESC>");
  EXPECT_EQ(Doc.rules.consultations, 0);
  EXPECT_EQ(Doc.rules.consultSeconds, 4);
  // The sixth digit is 3, the unused length of 4 seconds less one.
  EXPECT_EQ(rulesCode, "1220032");
}

TEST_F(RulesDialogTest, ConsultationLengthFromOneToTenSeconds) {
  RulesRecord start = kNoReading;
  start.consultations = 1;
  start.consultSeconds = 2;
  Script s;
  s.Enter().Enter().Enter().Enter().Enter().Mark("two").Key('-').Mark("one").Key('-').Mark("floor");
  for (int i = 0; i < 12; ++i) s.Key('+');
  s.Mark("ten").Ext(scan::Down).Key('o');
  RunResult r = Define(start, s);
  // The length is on screen row 15, just below the consultations on row 14. The range covers the
  // plural ending, which must vanish at 1.
  auto value = [&](const char* mark) { return r.marks[mark].Cells(15, 52, 63); };
  EXPECT_EQ(value("two"), "2 secondes  ");
  EXPECT_EQ(value("one"), "1 seconde   ");
  EXPECT_EQ(value("floor"), "1 seconde   ");
  EXPECT_EQ(value("ten"), "10 secondes ");
  EXPECT_EQ(Doc.rules.consultSeconds, 10);
  // Storing the length less one lets 10 seconds fit in a single digit, 9.
  EXPECT_EQ(rulesCode, "1221092");
}

TEST_F(RulesDialogTest, FinalPromptByClick) {
  struct Case {
    int column, row;
    // The restart text has 19 characters, hence columns 18 to 36 of row 17; a click elsewhere,
    // even on another row, means OK.
    bool again;
  } cases[] = {
      {18, 17, true}, {36, 17, true}, {37, 17, false}, {60, 17, false}, {20, 16, false}, {20, 18, false},
  };
  for (const Case& c : cases) {
    Script s;
    s.Enter().Enter().Enter().Enter().Enter().Click(c.column, c.row);
    RunResult r = Define(kNoReading, s);
    EXPECT_EQ(returned_, !c.again) << c.column << "," << c.row;
    EXPECT_EQ(RulesAttached, !c.again) << c.column << "," << c.row;
    // Starting again waits on the first question of a fresh box.
    EXPECT_EQ(r.scriptEnded, c.again) << c.column << "," << c.row;
    if (c.again) {
      // Starting again leaves the code and RulesAttached untouched; they change only on
      // confirmation.
      EXPECT_EQ(rulesCode, "old");
      EXPECT_EQ(Question(r.screen, 9), std::string(53, ' '));
    }
  }
}

TEST_F(RulesDialogTest, StartingAgainStoresTheSecondPassOnly) {
  RulesRecord start = kNoReading;
  start.consultations = 1;
  start.consultSeconds = 2;
  Script s;
  // First pass: mot placé, length 5 s, then ESC.
  s.Key('p').Enter().Enter().Enter().Enter().Key('+').Key('+').Key('+').Enter().Esc();
  // Second pass proposes those answers; découverte, and the length kept.
  s.Mark("again").Key('d').Enter().Enter().Enter().Enter().Mark("length").Enter().Key('o');
  RunResult r = Define(start, s);
  EXPECT_EQ(r.marks["again"].Cells(10, 67, 67), "P");
  EXPECT_EQ(r.marks["length"].Cells(15, 52, 61), "5 secondes");
  EXPECT_TRUE(returned_);
  // The sixth digit, 4, is the first pass's 5 seconds less one; the last, 2, is the second pass's
  // découverte.
  EXPECT_EQ(rulesCode, "1221042");
}

TEST_F(RulesDialogTest, F1AtTheFinalPromptConfirmsAndTheSummaryReopensTheDialog) {
  // The file says découverte (last digit 2), so a P in the reopened dialog can only come from the
  // first one.
  WriteHost("LACUNEX.CFG", "1220092\r\n");
  Script s;
  // The second F1 does two things: it confirms the final prompt, and the dialog opens again with
  // no further key.
  s.Ext(scan::F1).Key('p').Enter().Enter().Enter().Enter().Ext(scan::F1);
  s.Mark("reopened").Enter().Enter().Enter().Enter().Enter().Key('o').Mark("summary").Enter();
  bool returned = false;
  RunResult r = Run(
      [&] {
        ShowDocumentRules();
        returned = true;
      },
      s);
  EXPECT_NE(r.marks["reopened"].Row(8).find("CHOIX"), std::string::npos);
  EXPECT_EQ(r.marks["reopened"].Cells(10, 67, 67), "P");  // the first dialog's answer
  EXPECT_NE(r.marks["summary"].Row(9).find("MOT PLACE"), std::string::npos);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(RulesAttached);
  EXPECT_EQ(rulesCode, "1220091");
}

}  // namespace
