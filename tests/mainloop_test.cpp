// The whole program through the scripted console: start-up, choosing,
// loading, editing, the menu, saving, leaving.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/scripted.h"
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
