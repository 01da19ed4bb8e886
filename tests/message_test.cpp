// The message line: its texts and colours, and how it is acknowledged.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "program/message.h"

namespace {

RunResult ShowAndGo(int kind, const Script& script, bool* returned = nullptr) {
  return RunScripted(script, [=] {
    ResetMouse();  // as at start-up
    Doc.openName = "FABLE.LXO";
    ShowMessage(kind);
    if (returned) *returned = true;
  });
}

TEST(MessageLine, NotFoundNamesTheFileBetweenQuotes) {
  RunResult r = ShowAndGo(kMessageNotFound, Script().Mark("shown").Key('x'));
  const Screenshot& s = r.marks["shown"];
  EXPECT_EQ(s.Row(14), std::string(23, ' ') + "FICHIER \"FABLE.LXO\" NON TROUVE. " + std::string(25, ' '));
  EXPECT_EQ(s.Row(15), std::string(21, ' ') + "FRAPPER UNE TOUCHE (QUITTER : <ESC>)" + std::string(23, ' '));
  for (int row : {14, 15})
    for (int col : {1, 24, 80}) EXPECT_EQ(s.Bg(col, row), 7) << col << "," << row;
  for (int col : {24, 33, 55}) EXPECT_EQ(s.Fg(col, 14), 8) << col;
  EXPECT_EQ(s.Fg(22, 15), 8);
  EXPECT_EQ(s.Bg(1, 13), 0);
  EXPECT_EQ(s.Bg(1, 16), 0);
}

TEST(MessageLine, TextsOfTheOtherKinds) {
  struct Case {
    int kind;
    std::string row14;
  } cases[] = {
      {kMessageNoRules, "                 FICHIER DE REGLES ABSENT.    Frapper <ESC>"},
      {kMessageCannotSave, "                           SAUVEGARDE IMPOSSIBLE"},
      {kMessageUnreadable, std::string(23, ' ') + "FICHIER \"FABLE.LXO\" ILLISIBLE. "},
      {kMessageCannotPrint, "                           IMPRESSION IMPOSSIBLE."},
      {9, ""},
  };
  for (const Case& c : cases) {
    RunResult r = ShowAndGo(c.kind, Script().Mark("shown").Key('x'));
    const Screenshot& s = r.marks["shown"];
    EXPECT_EQ(s.Row(14), c.row14 + std::string(80 - c.row14.size(), ' ')) << c.kind;
    if (c.kind != kMessageUnreadable) {
      EXPECT_EQ(s.Row(15), std::string(80, ' ')) << c.kind;
    }
    EXPECT_EQ(s.Bg(80, 15), 7) << c.kind;
  }
}

TEST(MessageLine, EscStopsOnlyAfterAFailedLoadAnyOtherAnswerReturns) {
  struct Case {
    const char* name;
    int kind;
    Script script;
    bool stops;
  } cases[] = {
      {"ESC", kMessageNotFound, Script().Esc(), true},
      {"ESC, unreadable", kMessageUnreadable, Script().Esc(), true},
      {"letter", kMessageNotFound, Script().Key('o'), false},
      {"Enter", kMessageNotFound, Script().Enter(), false},
      {"left click", kMessageNotFound, Script().Click(40, 20), false},
      {"function key", kMessageNotFound, Script().Ext(scan::F1), false},
      // The document is still there: ESC only closes these.
      {"ESC, no rules", kMessageNoRules, Script().Esc(), false},
      {"ESC, failed save", kMessageCannotSave, Script().Esc(), false},
      {"ESC, failed printout", kMessageCannotPrint, Script().Esc(), false},
  };
  for (const Case& c : cases) {
    bool returned = false;
    RunResult r = ShowAndGo(c.kind, c.script, &returned);
    EXPECT_EQ(r.exited, c.stops) << c.name;
    EXPECT_EQ(returned, !c.stops) << c.name;
  }
}

TEST(MessageLine, ARightClickDoesNotAnswer) {
  bool returned = false;
  RunResult r = ShowAndGo(kMessageNoRules, Script().Click(40, 20, 1), &returned);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(r.scriptEnded);
}

TEST(MessageLine, AnExtendedKeyIsTakenWholeAndTheWindowStaysOnTheMessage) {
  uint8_t next = 0;
  uint8_t attribute = 0;
  RunScripted(Script().Ext(scan::F1).Key('z'), [&] {
    ShowMessage(kMessageCannotSave);
    attribute = TextAttribute();
    next = ReadKey();
    EXPECT_EQ(CurrentWindow().top, 14);
    EXPECT_EQ(CurrentWindow().bottom, 15);
  });
  EXPECT_EQ(next, 'z');  // not F1's scan code, which reads as ";"
  EXPECT_EQ(attribute, 0x7F);  // white on light grey
}

// The key that closes a message, and the one more key some wait for, do
// nothing else: an extended key's scan code never reaches the next reader
// as a character ("M" for Right, "D" for F10, ";" for F1).
TEST(MessageLine, TheKeyThatClosesAMessageDoesNothingElse) {
  const uint8_t keys[] = {scan::Right, scan::Left, scan::Down, scan::Home, scan::F10, scan::F1};
  for (uint8_t key : keys) {
    for (bool oneMore : {false, true}) {
      uint8_t next = 0;
      Script s;
      s.Ext(key);
      if (oneMore) s.Ext(key);
      RunScripted(s.Key('z'), [&] {
        ShowMessage(kMessageNotFound);
        if (oneMore) AwaitKeyAfterMessage(kMessageNotFound);
        next = ReadKey();
      });
      EXPECT_EQ(next, 'z') << int(key) << (oneMore ? " and one more key" : "");
    }
  }
}

}  // namespace
