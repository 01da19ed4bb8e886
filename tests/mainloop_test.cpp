// The whole program through the scripted console: start-up, choosing,
// loading, editing, the menu, saving, leaving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/cp437.h"
#include "console/scripted/scripted.h"
#include "documents/mainloop.h"
#include "documents/textfile.h"
#include "support/host_folder.h"

namespace {

// The first key ends the intro; it is still waiting when the open dialog
// starts, which throws it away.
Script Started() {
  Script s;
  s.Key(' ');
  return s;
}

RunResult RunProgram(const Script& script, const HostFolder& folder) {
  RunOptions o;
  o.drive = folder.path();
  return RunScripted(script, [] { RunLacunier(); }, o);
}

// The scrambled form of one text line as the writer stores it.
std::string StoredLine(std::string_view text, std::string_view key) {
  return Scramble(text, key).str() + "\r\n";
}

const char kDirtyMenu[] =
    " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN ";
const char kCleanMenu[] =
    " <F3> MODIFIER                                                        <ESC> FIN ";

TEST(MainLoop, ANewTextTypedSavedAndReopened) {
  HostFolder folder;
  Script s = Started();
  s.Type("fable").Enter().Mark("question").Key('o').Mark("editor");
  s.Type("Le chat dort.").Esc().Mark("menu");
  s.Ext(scan::F2).Mark("save dialog").Enter().Mark("saved menu");
  s.Esc().Mark("open again").Type("FABLE").Enter().Mark("reopened").Esc().Mark("clean menu");
  s.Esc().Esc();  // leave the document, then cancel the open dialog
  RunResult r = RunProgram(s, folder);

  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.marks.at("question").Row(25),
            " Créer nouveau texte : FABLE.LXO O/N ?" + std::string(42, ' '));
  EXPECT_EQ(r.marks.at("editor").Cells(2, 1, 3), "┌──");
  EXPECT_NE(r.marks.at("editor").Row(2).find(" FABLE.LXO "), std::string::npos);
  EXPECT_EQ(r.marks.at("menu").Row(1), kDirtyMenu);
  EXPECT_EQ(r.marks.at("menu").Cells(6, 5, 17), "Le chat dort.");
  EXPECT_EQ(r.marks.at("saved menu").Row(1), kCleanMenu);
  EXPECT_EQ(folder.Read("FABLE.LXO"), StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  EXPECT_EQ(r.marks.at("reopened").Cells(6, 5, 17), "Le chat dort.");
  EXPECT_NE(r.marks.at("reopened").Row(2).find(" FABLE.LXO "), std::string::npos);
  EXPECT_EQ(r.marks.at("clean menu").Row(1), kCleanMenu);
  // A full screen wiped by the stop.
  EXPECT_EQ(r.screen.Row(1), std::string(80, ' '));
}

TEST(MainLoop, EscOnADirtyDocumentAsksAndNoKeepsIt) {
  HostFolder folder;
  Script s = Started();
  s.Type("NOUVEAU").Enter().Key('O').Type("x").Esc();
  s.Esc().Mark("asked").Key('n').Mark("kept").Esc().Key('o').Mark("dialog");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("asked").Row(25).substr(0, 38), " Abandonner les modifications (O/N) ? ");
  EXPECT_EQ(r.marks.at("kept").Row(1), kDirtyMenu);
  EXPECT_EQ(r.marks.at("kept").Row(25), std::string(80, ' '));
  EXPECT_EQ(r.marks.at("dialog").Row(1).substr(0, 9), " LACUNIER");
  EXPECT_FALSE(folder.Exists("NOUVEAU.LXO"));
}

TEST(MainLoop, AnExtendedKeyIsNoAnswer) {
  // End's scan code is the letter O: it must not answer the question.
  HostFolder folder;
  Script s = Started();
  s.Type("NOUVEAU").Enter().Ext(scan::End).Mark("still asking");
  RunResult r = RunProgram(s, folder);
  EXPECT_NE(r.marks.at("still asking").Row(25).find("O/N ?"), std::string::npos);
}

TEST(MainLoop, NoToTheCreationQuestionBringsTheDialogBack) {
  HostFolder folder;
  Script s = Started();
  s.Type("NOUVEAU").Enter().Key('N').Mark("dialog");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("dialog").Row(1).substr(0, 9), " LACUNIER");
  EXPECT_NE(r.marks.at("dialog").Row(8).find("FICHIER : "), std::string::npos);
}

}  // namespace

namespace {

const std::string kPound = "\x9C";

// Deletes what the entry field proposes.
Script& ClearField(Script& s) {
  for (int i = 0; i < 20; ++i) s.Key(8);
  return s;
}

// A folder with FABLE.LXO holding one line, and an exercise of it marking
// its first word, the header carrying the rules code.
void WriteFable(const HostFolder& folder, bool withExercise, std::string_view rules = "") {
  folder.Write("FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  if (withExercise) {
    std::string header = "FABLE.LXO";
    if (!rules.empty()) header += kPound + std::string(rules);
    folder.Write("FABLE.LXX", header + "\r\n" + kPound + "1" + kPound + "1" + kPound + "1\r\n");
  }
}

TEST(MainLoop, MarkedAndSavedAsAnExerciseThenReopenedThroughIt) {
  HostFolder folder;
  Script s = Started();
  s.Type("FABLE").Enter().Key('O').Type("Le chat dort.");
  // Word right lands on a word's last letter: twice from the start is "chat".
  s.Ext(scan::F3).Ext(scan::Home).Ext(scan::CtrlRight).Ext(scan::CtrlRight).Enter();
  s.Esc().Ext(scan::F2).Mark("text dialog").Enter().Mark("exercise dialog").Enter();
  s.Esc().Type("FABLE").Enter().Mark("reopened").Ext(scan::F3).Mark("exercise view");
  RunResult r = RunProgram(s, folder);
  EXPECT_NE(r.marks.at("text dialog").Row(8).find("TEXTE : FABLE.LXO"), std::string::npos);
  EXPECT_NE(r.marks.at("exercise dialog").Row(8).find("EXERCICE : FABLE.LXX"), std::string::npos);
  EXPECT_EQ(folder.Read("FABLE.LXX"), "FABLE.LXO\r\n" + kPound + "1" + kPound + "1" + kPound + "2\r\n");
  EXPECT_NE(r.marks.at("reopened").Row(2).find(" FABLE.LXX (FABLE.LXO) "), std::string::npos);
  const Screenshot& v = r.marks.at("exercise view");
  EXPECT_EQ(v.Fg(5, 6), 6);   // "Le" unmarked: brown
  EXPECT_EQ(v.Fg(8, 6), 15);  // "chat" marked: white
}

TEST(MainLoop, ABareNameFindsTheExerciseOrTheText) {
  struct Case {
    bool exercise;
    const char* title;
  };
  for (Case c : {Case{true, " FABLE.LXX (FABLE.LXO) "}, Case{false, " FABLE.LXO "}}) {
    HostFolder folder;
    WriteFable(folder, c.exercise);
    Script s = Started();
    s.Type("FABLE").Enter().Mark("loaded");
    RunResult r = RunProgram(s, folder);
    EXPECT_NE(r.marks.at("loaded").Row(2).find(c.title), std::string::npos) << c.title;
    EXPECT_EQ(r.marks.at("loaded").Cells(6, 5, 17), "Le chat dort.");
  }
}

TEST(MainLoop, F2OnACleanDocumentWritesNothing) {
  HostFolder folder;
  WriteFable(folder, false);
  Script s = Started();
  s.Type("FABLE").Enter().Esc().Ext(scan::F2).Mark("menu");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("menu").Row(1), kCleanMenu);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"FABLE.LXO"});
}

TEST(MainLoop, TextNamesAndTheirExtensions) {
  struct Case {
    const char* typed;
    const char* file;
    const char* exercise;  // the exercise name proposed next
  };
  const Case cases[] = {
      {"FABLE.", "FABLE.LXO", "FABLE.LXX"},
      {"FABLE.LXX", "FABLE.LXO", "FABLE.LXX"},
      {"FABLE.TXT", "FABLE.TXT", "FABLE.LXX"},
      {"FABLE", "FABLE", "LXX.LXX"},
      {"TROP_LONG_NOM.TEXTE", "TROP_LON.TEX", "TROP_LON.LXX"},  // the 8.3 form is kept
  };
  for (const Case& c : cases) {
    HostFolder folder;
    Script s = Started();
    s.Type("NOUVEAU.LXO").Enter().Key('O').Type("Un mot.").Ext(scan::F3).Ext(scan::Home).Enter().Esc();
    s.Ext(scan::F2);
    ClearField(s).Type(c.typed).Enter().Enter().Esc();
    RunResult r = RunProgram(s, folder);
    ASSERT_TRUE(folder.Exists(c.file)) << c.typed;
    EXPECT_EQ(folder.Read(c.file), StoredLine(std::string(c.file) + "Un mot.", c.file)) << c.typed;
    EXPECT_TRUE(folder.Exists(c.exercise)) << c.typed;
    if (folder.Exists(c.exercise)) {
      EXPECT_EQ(folder.Read(c.exercise).substr(0, std::string(c.file).size() + 2),
                std::string(c.file) + "\r\n") << c.typed;
    }
  }
}

TEST(MainLoop, ATextSavedIntoADirectoryTakesTheExerciseWithIt) {
  HostFolder folder;
  folder.MakeDirectory("COURS");
  Script s = Started();
  s.Type("NOUVEAU.LXO").Enter().Key('O').Type("Un mot.").Ext(scan::F3).Ext(scan::Home).Enter().Esc();
  s.Ext(scan::F2);
  ClearField(s).Type("COURS\\FABLE.LXO").Enter();
  ClearField(s).Type("AUTRE.TXT").Enter().Esc();
  RunProgram(s, folder);
  EXPECT_TRUE(folder.Exists("COURS/FABLE.LXO"));
  EXPECT_TRUE(folder.Exists("COURS/AUTRE.LXX"));
  EXPECT_FALSE(folder.Exists("FABLE.LXO"));
}

TEST(MainLoop, RulesLoadedWithTheExerciseAreKeptWhenItIsSavedAgain) {
  HostFolder folder;
  WriteFable(folder, true, "2111451");
  Script s = Started();
  s.Type("FABLE.LXX").Enter().Ext(scan::F3);
  s.Ext(scan::CtrlRight).Ext(scan::CtrlRight).Ext(scan::Right).Ext(scan::Right);  // onto "dort"
  s.Enter().Esc();
  s.Ext(scan::F2).Enter().Esc();
  RunProgram(s, folder);
  std::string ex = folder.Read("FABLE.LXX");
  EXPECT_EQ(ex.substr(0, ex.find("\r\n")), "FABLE.LXO" + kPound + "2111451");
  EXPECT_NE(ex.find(kPound + "1" + kPound + "1" + kPound + "3\r\n"), std::string::npos);
}

TEST(MainLoop, AFailedSaveIsReportedAndKeepsEverything) {
  HostFolder folder;
  WriteFable(folder, false);
  std::string before = folder.Read("FABLE.LXO");
  std::filesystem::permissions(folder.At("FABLE.LXO"), std::filesystem::perms::owner_read);
  Script s = Started();
  s.Type("FABLE").Enter().Type("Oui. ").Esc().Ext(scan::F2).Enter().Mark("message");
  s.Esc().Mark("menu");  // ESC closes the message; it does not stop the program
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks.at("message").Row(14),
            "                           SAUVEGARDE IMPOSSIBLE" + std::string(32, ' '));
  EXPECT_EQ(r.marks.at("menu").Row(1), kDirtyMenu);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(folder.Read("FABLE.LXO"), before);
}

TEST(MainLoop, AHangupWritesTheUnsavedDocumentBesideIt) {
  HostFolder folder;
  WriteFable(folder, true);
  folder.Write("FABLE_1.LXO", "taken");
  Script s = Started();
  s.Type("FABLE").Enter().Ext(scan::End).Type(" Il pleut.").Hangup();
  RunResult r = RunProgram(s, folder);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(folder.Read("FABLE_1.LXO"), "taken");
  ASSERT_TRUE(folder.Exists("FABLE_2.LXO"));
  ASSERT_TRUE(folder.Exists("FABLE_2.LXE"));
  EXPECT_EQ(folder.Read("FABLE_2.LXE"), "FABLE_2.LXO\r\n" + kPound + "1" + kPound + "1" + kPound + "1\r\n");

  // Both load back: the exercise with its marks and the edited text.
  Script again = Started();
  again.Type("FABLE_2.LXE").Enter().Mark("loaded").Ext(scan::F3).Mark("marks");
  RunResult back = RunProgram(again, folder);
  EXPECT_EQ(back.marks.at("loaded").Cells(6, 5, 27), "Le chat dort. Il pleut.");
  EXPECT_EQ(back.marks.at("marks").Fg(5, 6), 15);
}

TEST(MainLoop, AHangupWithNothingUnsavedWritesNothing) {
  HostFolder folder;
  WriteFable(folder, false);
  Script s = Started();
  s.Type("FABLE").Enter().Esc().Hangup();
  RunProgram(s, folder);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"FABLE.LXO"});
}

}  // namespace

namespace {

// A scratch copy of the sample work folder.
void CopyExamples(const HostFolder& folder) {
  for (const char* name : {"FABLE.LXO", "FABLE.LXX", "ARTICLES._LX", "LACUNEX.CFG"}) {
    std::ifstream in(std::string(LACUNIER_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    folder.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

TEST(MainLoop, TheEditorsRulesWordListAndPrinterKeysWork) {
  HostFolder folder;
  CopyExamples(folder);
  Script s = Started();
  s.Type("FABLE.LXO").Enter().Ext(scan::F1).Mark("rules").Enter();
  s.Ext(scan::F3).Ext(scan::F4).Ext(scan::F5).Type("ARTICLES._LX").Enter().Mark("listed");
  s.Ext(scan::F10).Esc().Mark("menu");
  RunResult r = RunProgram(s, folder);
  // F1: the summary of LACUNEX.CFG's rules; ENTER attaches them.
  EXPECT_NE(r.marks.at("rules").Text().find("MOT PLACE"), std::string::npos);
  EXPECT_EQ(r.marks.at("menu").Row(1), kDirtyMenu);
  // F4 marked every word (nothing was marked), then F5, with the marks
  // inverted, took the articles out: "un" is a gap, "LE" is no "le".
  const Screenshot& l = r.marks.at("listed");
  EXPECT_EQ(l.Cells(9, 5, 33), "Tenait en son bec un fromage.");
  EXPECT_EQ(l.Fg(5, 9), 15);
  EXPECT_EQ(l.Fg(23, 9), 6);
  EXPECT_EQ(l.Fg(5, 6), 15);
  // F10: the exercise sheet, its header the document title.
  EXPECT_EQ(r.printed.substr(0, 42), " FABLE.LXO \r\n\r\nLE CORBEAU ET LE RENARD\r\n\r\n");
  EXPECT_NE(r.printed.find("\r\nTenait en son bec __ fromage.\r\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(MainLoop, AFailedSaveIntoAMissingFolderLeavesTheDocumentWhereItWas) {
  HostFolder folder;
  WriteFable(folder, false);
  Script s = Started();
  s.Type("FABLE").Enter().Type("Oui. ").Esc().Ext(scan::F2);
  ClearField(s).Type("NULLE\\FABLE.LXO").Enter().Mark("message").Key(' ');
  s.Ext(scan::F2).Mark("proposed").Enter().Mark("menu");
  RunResult r = RunProgram(s, folder);
  EXPECT_NE(r.marks.at("message").Row(14).find("SAUVEGARDE IMPOSSIBLE"), std::string::npos);
  EXPECT_NE(r.marks.at("proposed").Row(8).find("TEXTE : FABLE.LXO."), std::string::npos);
  EXPECT_EQ(r.marks.at("menu").Row(1), kCleanMenu);
  EXPECT_EQ(folder.Read("FABLE.LXO"), StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO"));
}

}  // namespace
