// The rules summary: its box for several rules, its answers, its click zone,
// and where its rules come from.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/mouse.h"
#include "docfiles.h"
#include "program/mainloop.h"
#include "rules/rulessummary.h"

using docfiles::DriveTest;
using docfiles::Repeat;

namespace {

const std::string kBlank = " ║" + std::string(59, ' ') + "║";

class RulesSummaryTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    WriteHost("LACUNEX.CFG", "2111451\r\n");
  }
  // Shows the summary for a document loaded with `code` in its header.
  RunResult ShowLoaded(const std::string& code, const Script& script) {
    rulesCode = code;
    RulesLoaded = true;
    return Run([] { ShowDocumentRules(); }, script);
  }
  // The box as the teacher sees it: rows 7 to 17, columns 9 to 70, in UTF-8.
  static std::vector<std::string> Box(const Screenshot& s) {
    std::vector<std::string> rows;
    for (int row = 7; row <= 17; ++row) rows.push_back(s.Cells(row, 9, 70));
    return rows;
  }
};

TEST_F(RulesSummaryTest, SentencesOfTheRules) {
  struct Case {
    std::string code;
    std::vector<std::string> rows;  // rows 9 to 14
  } cases[] = {
      {"2111451",
       {" ║                  PRINCIPE : MOT PLACE                     ║",
        " ║  - La ponctuation sera présente et les mots symbolisés ;  ║",
        " ║  - Vous pourrez proposer des groupes de lettres ;         ║",
        " ║  - Vous lirez le texte avant de commencer ;               ║",
        " ║  - Pendant le travail, vous pourrez consulter le texte    ║",
        " ║    1 fois pendant 6 secondes. " + std::string(18, ' ') + "          ║"}},
      {"1220092",
       {" ║                  PRINCIPE : DECOUVERTE                    ║",
        " ║  - Vous travaillerez sur un écran vide ;                  ║",
        " ║  - Vous devrez proposer des mots entiers ;                ║",
        " ║  - Vous ne verrez pas le texte avant de commencer ;       ║",
        " ║  - Vous ne consulterez pas le texte pendant l'exercice.   ║", kBlank}},
      {"1113002",
       {" ║                  PRINCIPE : DECOUVERTE                    ║",
        " ║  - Vous travaillerez sur un écran vide ;                  ║",
        " ║  - Vous pourrez proposer des groupes de lettres ;         ║",
        " ║  - Vous lirez le texte avant de commencer ;               ║",
        " ║  - Pendant le travail, vous pourrez consulter le texte    ║",
        " ║    3 fois pendant 1 seconde.  " + std::string(18, ' ') + "          ║"}},
      {"2229091",
       {" ║                  PRINCIPE : MOT PLACE                     ║",
        " ║  - La ponctuation sera présente et les mots symbolisés ;  ║",
        " ║  - Vous devrez proposer des mots entiers ;                ║",
        " ║  - Vous ne verrez pas le texte avant de commencer ;       ║",
        " ║  - Pendant le travail, vous pourrez consulter le texte    ║",
        " ║    9 fois pendant 10 secondes." + std::string(18, ' ') + "          ║"}},
  };
  for (const Case& c : cases) {
    RunResult r = ShowLoaded(c.code, Script().Mark("shown").Key('x'));
    std::vector<std::string> want = {" ╔" + Repeat("═", 24) + "  REGLES : " + Repeat("═", 24) + "╗", kBlank};
    want.insert(want.end(), c.rows.begin(), c.rows.end());
    want.push_back(kBlank);
    want.push_back(" ║ REDEFINIR : F1       ANNULER : ESC     ACCEPTER : ENTREE  ║");
    want.push_back(" ╚" + Repeat("═", 59) + "╝");
    EXPECT_EQ(Box(r.marks["shown"]), want) << c.code;
    EXPECT_EQ(r.marks["shown"].Cells(14, 70, 70), "║") << c.code;
  }
}

TEST_F(RulesSummaryTest, ColoursAndShadow) {
  rulesCode = "2111451";
  RulesLoaded = true;
  RunResult r = Run(
      [] {
        SetBackground(1);  // the editor's blue screen under it
        ClearWindow();
        ShowDocumentRules();
      },
      Script().Mark("shown").Key('x'));
  const Screenshot& s = r.marks["shown"];
  for (auto [col, row] : {std::pair{9, 7}, {10, 9}, {40, 12}, {70, 17}}) {
    EXPECT_EQ(s.Bg(col, row), 7) << col << "," << row;
    EXPECT_EQ(s.Fg(col, row), 0) << col << "," << row;
  }
  EXPECT_EQ(s.Bg(71, 17), 7);
  // The shadow, two columns right and one row below: colour 8 as a
  // background is black.
  for (auto [col, row] : {std::pair{72, 8}, {73, 18}, {11, 18}, {72, 12}}) EXPECT_EQ(s.Bg(col, row), 0) << col << "," << row;
  for (auto [col, row] : {std::pair{8, 7}, {72, 7}, {10, 18}, {74, 12}, {40, 19}}) EXPECT_EQ(s.Bg(col, row), 1) << col << "," << row;
}

TEST_F(RulesSummaryTest, AnswersByKey) {
  struct Case {
    const char* name;
    Script script;
    bool loaded, attached;
  } cases[] = {
      {"ENTER accepts", Script().Enter(), true, true},
      {"ESC drops", Script().Esc(), false, false},
      {"another key closes", Script().Key('a'), true, false},
      {"an arrow closes, not as ENTER", Script().Ext(scan::Down), true, false},
      {"another function key closes", Script().Ext(scan::F2), true, false},
  };
  for (const Case& c : cases) {
    RulesAttached = false;
    bool returned = false;
    rulesCode = "2111451";
    RulesLoaded = true;
    RunResult r = Run(
        [&] {
          ShowDocumentRules();
          returned = true;
        },
        c.script);
    EXPECT_TRUE(returned) << c.name;
    EXPECT_EQ(RulesLoaded, c.loaded) << c.name;
    EXPECT_EQ(RulesAttached, c.attached) << c.name;
    EXPECT_EQ(rulesCode, "2111451") << c.name;
    EXPECT_EQ(r.screen.Cells(8, 12, 72).find("CHOIX"), std::string::npos) << c.name;
  }
}

TEST_F(RulesSummaryTest, F1AndSemicolonOpenTheDialogThenTheSummaryAgain) {
  for (bool semicolon : {false, true}) {
    Script s;
    semicolon ? s.Key(';') : s.Ext(scan::F1);
    s.Mark("dialog");
    // Keep every proposal, confirm, and close the new summary.
    s.Enter().Enter().Enter().Enter().Enter().Enter().Enter().Key('o').Mark("again").Key('x');
    RunResult r = ShowLoaded("2111451", s);
    EXPECT_NE(r.marks["dialog"].Row(8).find("CHOIX"), std::string::npos) << semicolon;
    EXPECT_NE(r.marks["again"].Row(7).find("REGLES"), std::string::npos) << semicolon;
    EXPECT_TRUE(RulesAttached);
    EXPECT_EQ(rulesCode, "2111451");
  }
}

TEST_F(RulesSummaryTest, ClickZoneFromColumnThirteenToThirtySevenOfRowSixteen) {
  struct Case {
    int column, row;
    bool redefines;
  } cases[] = {
      {12, 16, false},  // the R of REDEFINIR
      {13, 16, true},
      {35, 16, true},   // inside ANNULER
      {37, 16, true},
      {38, 16, false},
      {60, 16, false},  // ACCEPTER has no zone
      {20, 15, false},
      {20, 17, false},
  };
  for (const Case& c : cases) {
    RulesAttached = false;
    // The run ends waiting in the dialog, or after the summary closed.
    RunResult r = ShowLoaded("2111451", Script().Click(c.column, c.row));
    bool dialog = r.screen.Row(8).find("CHOIX") != std::string::npos;
    EXPECT_EQ(r.scriptEnded, c.redefines) << c.column << "," << c.row;
    EXPECT_EQ(dialog, c.redefines) << c.column << "," << c.row;
    EXPECT_FALSE(RulesAttached) << c.column << "," << c.row;
    EXPECT_TRUE(RulesLoaded);
  }
}

TEST_F(RulesSummaryTest, WithoutAMouseTheKeyboardAlone) {
  rulesCode = "2111451";
  RulesLoaded = true;
  RunOptions o = Options();
  o.mouse = false;
  bool returned = false;
  // A click on the redefinition zone that no driver reports is no answer.
  RunResult r = RunScripted(
      Script().Click(20, 16).Enter(),
      [&] {
        ShowDocumentRules();
        returned = true;
      },
      o);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(RulesAttached);
  EXPECT_EQ(r.screen.Row(8).find("CHOIX"), std::string::npos);
}

TEST_F(RulesSummaryTest, SettingsFileOnlyWhenTheDocumentCarriesNoRules) {
  // Loaded with rules: those are shown, not LACUNEX.CFG's.
  RunResult r = ShowLoaded("1220092", Script().Mark("loaded").Esc());
  EXPECT_NE(r.marks["loaded"].Row(9).find("DECOUVERTE"), std::string::npos);
  EXPECT_FALSE(RulesLoaded);
  EXPECT_FALSE(RulesAttached);
  // After ESC the next summary reads LACUNEX.CFG, and the exercise is saved
  // without rules.
  r = Run([] { ShowDocumentRules(); }, Script().Mark("next").Key('x'));
  EXPECT_NE(r.marks["next"].Row(9).find("MOT PLACE"), std::string::npos);
  EXPECT_EQ(rulesCode, "2111451");
  Doc.textName = "FABLE.LXO";
  Run([] { ASSERT_TRUE(WriteExerciseFile("FABLE.LXX")); });
  EXPECT_EQ(ReadHost("FABLE.LXX"), "FABLE.LXO\r\n");
  // ENTER attaches them: the exercise carries them, and the settings file is
  // not read again.
  Run([] { ShowDocumentRules(); }, Script().Enter());
  WriteHost("LACUNEX.CFG", "1220092\r\n");
  r = Run([] { ShowDocumentRules(); }, Script().Mark("attached").Key('x'));
  EXPECT_NE(r.marks["attached"].Row(9).find("MOT PLACE"), std::string::npos);
  Run([] { ASSERT_TRUE(WriteExerciseFile("FABLE.LXX")); });
  EXPECT_EQ(ReadHost("FABLE.LXX"), "FABLE.LXO\x9C" "2111451\r\n");
}

TEST_F(RulesSummaryTest, MissingSettingsFileIsReportedBeforeTheBox) {
  std::filesystem::remove(folder_.At("LACUNEX.CFG"));
  Script s;
  s.Mark("message").Key('a').Mark("box").Key('x');
  RunResult r = Run([] { ShowDocumentRules(); }, s);
  EXPECT_NE(r.marks["message"].Row(14).find("FICHIER DE REGLES ABSENT."), std::string::npos);
  EXPECT_EQ(r.marks["message"].Row(7).find("REGLES :"), std::string::npos);
  // The empty code: découverte, empty screen, whole words, no consultation.
  EXPECT_NE(r.marks["box"].Row(9).find("DECOUVERTE"), std::string::npos);
  EXPECT_NE(r.marks["box"].Row(13).find("ne consulterez pas"), std::string::npos);
}

// The key that closes the message is taken whole: F1 does not go on to open
// the rules dialog, nor Down to close the summary at once.
TEST_F(RulesSummaryTest, AnExtendedKeyClosingTheMissingFileMessageIsNotAnAnswer) {
  std::filesystem::remove(folder_.At("LACUNEX.CFG"));
  for (uint8_t key : {scan::F1, scan::Down, scan::F2}) {
    bool returned = false;
    RunResult r = Run(
        [&] {
          ShowDocumentRules();
          returned = true;
        },
        Script().Ext(key).Mark("box"));
    EXPECT_FALSE(returned) << int(key) << ": the summary was closed by the message's key";
    EXPECT_NE(r.marks["box"].Row(7).find("REGLES"), std::string::npos) << int(key);
    EXPECT_EQ(r.marks["box"].Row(8).find("CHOIX"), std::string::npos) << int(key);
  }
}

}  // namespace
