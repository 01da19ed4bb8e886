// The rules record, its 7-character code both ways, and LACUNEX.CFG.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/mouse.h"
#include "docfiles.h"
#include "documents/document.h"
#include "program/message.h"
#include "rules/rulesrecord.h"

using docfiles::DriveTest;

namespace {

struct Rules {
  bool placed, symbols, groups, initial;
  int tens, consultations, seconds;
};

Rules Fields() {
  const RulesRecord& r = Doc.rules;
  return {r.placedWord, r.symbolScreen, r.letterGroups, r.initialDisplay,
          r.displayTens, r.consultations, r.consultSeconds};
}

void ExpectRules(const Rules& want, const std::string& why) {
  Rules got = Fields();
  EXPECT_EQ(got.placed, want.placed) << why;
  EXPECT_EQ(got.symbols, want.symbols) << why;
  EXPECT_EQ(got.groups, want.groups) << why;
  EXPECT_EQ(got.initial, want.initial) << why;
  EXPECT_EQ(got.tens, want.tens) << why;
  EXPECT_EQ(got.consultations, want.consultations) << why;
  EXPECT_EQ(got.seconds, want.seconds) << why;
}

TEST(RulesCode, ParsedPositionByPosition) {
  struct Case {
    std::string code;
    Rules rules;
  } cases[] = {
      // symbols, letter groups, 40 s of reading, 1 consultation of 6 s, mot placé
      {"2111451", {true, true, true, true, 4, 1, 6}},
      {"1220092", {false, false, false, false, 0, 0, 10}},
      // a short code: what is missing reads as off, 0 or 1 second
      {"1xx", {false, false, false, false, 0, 0, 1}},
      {"", {false, false, false, false, 0, 0, 1}},
      {std::string("\0\0\0\0\0\0\0", 7), {false, false, false, false, 0, 0, 1}},
      // only "2" turns position 1 on, only "1" the others
      {"1212 A1", {true, false, false, true, 0, 2, 1}},
      {"3333333", {false, false, false, false, 3, 3, 4}},
  };
  for (const Case& c : cases) {
    rulesCode = c.code;
    Doc.rules = RulesRecord{true, true, true, true, 7, 7, 7};
    ParseRulesCode(Doc.rules);
    ExpectRules(c.rules, "code \"" + c.code + "\"");
  }
}

TEST(RulesCode, FormattedInPositionOrder) {
  struct Case {
    RulesRecord rules;
    std::string code;
  } cases[] = {
      {{true, true, true, true, 4, 1, 6}, "2111451"},
      {{false, false, false, false, 0, 0, 10}, "1220092"},
      {{true, false, true, false, 9, 9, 1}, "1129901"},
  };
  for (const Case& c : cases) {
    Doc.rules = c.rules;
    rulesCode = "x";
    FormatRulesCode(Doc.rules);
    EXPECT_EQ(rulesCode, c.code);
    ParseRulesCode(Doc.rules);
    FormatRulesCode(Doc.rules);
    EXPECT_EQ(rulesCode, c.code) << "round trip";
  }
}

class RulesSettingsTest : public DriveTest {};

TEST_F(RulesSettingsTest, FirstSevenCharactersOfTheFirstLine) {
  struct Case {
    const char* name;
    std::string file;
    std::string code;
  } cases[] = {
      {"longer first line", "2111451 mot placé\r\n1220092\r\n", "2111451"},
      {"seven, no line end", "1220092", "1220092"},
      {"short line", "1xx\r\n2111451\r\n", "1xx"},
      {"empty file", "", ""},
      {"empty first line", "\r\n2111451\r\n", ""},
  };
  for (const Case& c : cases) {
    WriteHost("LACUNEX.CFG", c.file);
    rulesCode = "9999999";
    RunResult r = Run([] { ReadRulesSettingsAndTell(); });
    EXPECT_FALSE(r.scriptEnded) << c.name;  // no message, no wait
    EXPECT_EQ(rulesCode, c.code) << c.name;
  }
}

TEST_F(RulesSettingsTest, ReadInTheCurrentDirectoryNotUnderWorkDir) {
  folder_.MakeDirectory("COURS");
  WriteHost("COURS/LACUNEX.CFG", "1220092\r\n");
  WriteHost("LACUNEX.CFG", "2111451\r\n");
  Run([] {
    WorkDir = "COURS\\";
    ReadRulesSettingsAndTell();
  });
  EXPECT_EQ(rulesCode, "2111451");
}

TEST_F(RulesSettingsTest, MissingFileIsReportedAndAnyAnswerOnlyClosesIt) {
  // The rules are asked for while a document is being worked on: ESC must
  // not end the program and lose the work.
  struct Case {
    const char* name;
    Script script;
  } cases[] = {
      {"a key", Script().Mark("shown").Key('a')},
      {"a click", Script().Mark("shown").Click(40, 14)},
      {"ESC", Script().Mark("shown").Esc()},
      {"Enter", Script().Mark("shown").Enter()},
  };
  for (const Case& c : cases) {
    rulesCode = "1220092";
    bool returned = false;
    RunResult r = RunScripted(
        c.script,
        [&] {
          ResetMouse();
          ReadRulesSettingsAndTell();
          returned = true;
        },
        Options());
    std::string text = "                 FICHIER DE REGLES ABSENT.    Frapper <ESC>";
    EXPECT_EQ(r.marks["shown"].Row(14), text + std::string(80 - text.size(), ' ')) << c.name;
    EXPECT_FALSE(r.exited) << c.name;
    EXPECT_TRUE(returned) << c.name;
    EXPECT_EQ(rulesCode, "1220092") << c.name;  // unchanged
  }
}

// A code the exercise header cannot carry as it stands (it would end the
// header, or split it at a "£", and read back as other rules) is refused as
// a damaged file: the message, and the rules as they were.
TEST_F(RulesSettingsTest, ACodeTheHeaderCannotCarryIsADamagedFile) {
  const std::string files[] = {"21\n1451\r\n", "2111\n", "21\x9C" "1451\r\n", "211\x1A" "451", "2\x01" "11451",
                               std::string("21\0" "1451", 7), "2111\x7F" "51"};
  for (const std::string& file : files) {
    WriteHost("LACUNEX.CFG", file);
    rulesCode = "1220092";
    RunResult r = Run([] { ReadRulesSettingsAndTell(); }, Script().Mark("shown").Key('a'));
    EXPECT_NE(r.marks["shown"].Row(14).find("FICHIER DE REGLES ABSENT."), std::string::npos) << file;
    EXPECT_EQ(rulesCode, "1220092") << file;
  }
  // Past the seven characters a line feed is no part of the code.
  WriteHost("LACUNEX.CFG", "2111451\n");
  RunResult r = Run([] { ReadRulesSettingsAndTell(); });
  EXPECT_FALSE(r.scriptEnded);
  EXPECT_EQ(rulesCode, "2111451");
}

TEST_F(RulesSettingsTest, UnreadableFileIsReportedLikeAMissingOne) {
  if (!MakeUnreadable("LACUNEX.CFG")) GTEST_SKIP() << "no unreadable file on this host";
  rulesCode = "1220092";
  RunResult r = Run([] { ReadRulesSettingsAndTell(); }, Script().Mark("shown").Key('a').Key('b'));
  EXPECT_NE(r.marks["shown"].Row(14).find("FICHIER DE REGLES ABSENT."), std::string::npos);
  EXPECT_FALSE(r.scriptEnded);
  EXPECT_EQ(rulesCode, "1220092");
}

TEST_F(RulesSettingsTest, TheKeyAfterTheAnswerIsLeftForTheNextScreen) {
  uint8_t next = 0;
  RunResult r = Run(
      [&] {
        ReadRulesSettingsAndTell();
        next = ReadKey();
      },
      Script().Esc().Key('b'));
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(next, 'b');
}

}  // namespace
