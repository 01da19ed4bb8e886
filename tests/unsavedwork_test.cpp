// The teacher's unsaved work when things go wrong around it: a message
// answered with ESC, clicks made while the program was not reading the
// mouse, the emergency copy when the document's folder is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/scripted/scripted.h"
#include "program/mainloop.h"
#include "support/host_folder.h"
#include "support/program_run.h"

namespace {

using program_run::RunProgram;
using program_run::Started;
using program_run::StoredLine;

const std::string kDirtyMenu =
    " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN ";
const std::string kCleanMenu =
    " <F3> MODIFIER                                                        <ESC> FIN ";

void WriteFable(const HostFolder& folder, std::string_view at = "") {
  folder.Write(std::string(at) + "FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
}

bool Shows(const Screenshot& shot, int row, std::string_view text) {
  return shot.Row(row).find(text) != std::string::npos;
}

// ---- Messages ---------------------------------------------------------------------------

TEST(UnsavedWork, AnyAnswerToTheMissingRulesMessageKeepsTheText) {
  // No LACUNEX.CFG: F1 in the exercise view reports it. ESC there, or after
  // Enter, used to end the program and lose the typed text.
  struct Case {
    const char* what;
    Script answer;
  } cases[] = {
      {"ESC", Script().Esc()},
      {"Enter", Script().Enter()},
      {"a click", Script().Click(40, 14)},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteFable(folder);
    Script s = Started();
    s.Type("FABLE").Enter().Type("Oui. ").Ext(scan::F3).Ext(scan::F1).Mark("message");
    for (const auto& step : c.answer.steps) s.steps.push_back(step);
    s.Mark("rules").Esc().Mark("editor").Esc().Mark("menu");
    RunResult r = RunProgram(s, folder);
    EXPECT_TRUE(Shows(r.marks["message"], 14, "FICHIER DE REGLES ABSENT.")) << c.what;
    EXPECT_TRUE(Shows(r.marks["rules"], 7, "REGLES :")) << c.what << ": the summary comes next";
    EXPECT_EQ(r.marks["editor"].Cells(6, 5, 9), "Oui. ") << c.what;
    // The message's two rows cross the editor's frame: it is whole again.
    for (const char* shot : {"rules", "editor"}) {
      for (int row : {14, 15}) {
        EXPECT_EQ(r.marks[shot].Cells(row, 1, 1) + r.marks[shot].Cells(row, 80, 80), "││")
            << c.what << ", " << shot << ", row " << row;
      }
    }
    EXPECT_EQ(r.marks["menu"].Row(1), kDirtyMenu) << c.what;
    EXPECT_FALSE(r.exited) << c.what;
  }
}

// ---- Clicks the program did not read ------------------------------------------------------

TEST(UnsavedWork, AClickDuringTheQuestionIsNotActedOnByTheMenu) {
  // A click on <F3> MODIFIER while "Abandonner les modifications" is asked,
  // then N: the menu is back and waits; the click does not open the editor.
  HostFolder folder;
  WriteFable(folder);
  Script s = Started();
  s.Type("FABLE").Enter().Type("x").Esc().Esc().Mark("asked").Click(4, 1).Key('n').Mark("menu");
  RunResult r = RunProgram(s, folder);
  EXPECT_TRUE(Shows(r.marks["asked"], 25, "Abandonner les modifications (O/N) ?"));
  EXPECT_EQ(r.marks["menu"].Row(1), kDirtyMenu);
  EXPECT_EQ(r.marks["menu"].Cells(2, 1, 3), "┌──") << "the menu, not the editor's frame";
}

TEST(UnsavedWork, ClicksDuringTheCreationQuestionDoNotListTheFolder) {
  HostFolder folder;
  WriteFable(folder);
  Script s = Started();
  s.Type("NOUVEAU").Enter().Mark("asked").Click(45, 8).Click(45, 8).Key('n').Mark("dialog");
  RunResult r = RunProgram(s, folder);
  EXPECT_TRUE(Shows(r.marks["asked"], 25, "Créer nouveau texte : NOUVEAU.LXO O/N ?"));
  const Screenshot& dialog = r.marks["dialog"];
  EXPECT_TRUE(Shows(dialog, 8, "FICHIER : ....")) << dialog.Text();
  for (int row = 11; row <= 19; ++row) EXPECT_FALSE(Shows(dialog, row, "FABLE")) << row;
}

TEST(UnsavedWork, AClickInTheMenuStillWorks) {
  HostFolder folder;
  WriteFable(folder);
  Script s = Started();
  s.Type("FABLE").Enter().Esc().Mark("menu").Click(4, 1).Mark("editor");
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.marks["menu"].Row(1), kCleanMenu);
  EXPECT_TRUE(Shows(r.marks["editor"], 1, "<F3> EXERCICE"));
}

// ---- The emergency copy ------------------------------------------------------------------

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(missing)";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The copy's exercise: the header naming the copy's text, no marks.
std::string CopyHeader(std::string_view text) { return std::string(text) + "\r\n"; }

TEST(UnsavedWork, TheCopyGoesWhereAFolderCanStillBeWritten) {
  // The document was opened from COURS; COURS is removed before the stop,
  // then the whole drive: the copy goes to the folder the program started
  // in, else to the home folder.
  struct Case {
    const char* what;
    bool driveGone;
  } cases[] = {{"the document's folder removed", false}, {"the whole drive removed", true}};
  for (const Case& c : cases) {
    HostFolder folder, home;
    folder.MakeDirectory("drive");
    folder.MakeDirectory("drive/COURS");
    WriteFable(folder, "drive/COURS/");
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    const std::string gone = folder.At(c.driveGone ? "drive" : "drive/COURS");
    Script s = Started();
    s.Type("COURS\\FABLE.LXO").Enter().Mark("loaded").Type("Oui. ");
    s.Do([&] { std::filesystem::remove_all(gone); }).Hangup();
    RunOptions o;
    o.drive = folder.At("drive");
    RunResult r = RunScripted(s, [] { RunLacunier(); }, o);
    setenv("HOME", keptHome.c_str(), 1);
    EXPECT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.marks["loaded"].Cells(6, 5, 9), "Le ch") << c.what;
    const std::string where = c.driveGone ? home.path() : folder.At("drive");
    const std::string text = where + "/FABLE_1.LXO";
    EXPECT_EQ(ReadHostFile(where + "/FABLE_1.LXO"), StoredLine("FABLE_1.LXOOui. Le chat dort.", "FABLE_1.LXO"))
        << c.what;
    EXPECT_EQ(ReadHostFile(where + "/FABLE_1.LXE"), CopyHeader("FABLE_1.LXO")) << c.what;
  }
}

TEST(UnsavedWork, TheCopyTakesNamesNobodyHasWhateverTheirCase) {
  // A lone exercise of an earlier copy, and a text in lower case: both
  // numbers are taken, and nothing of theirs is touched.
  HostFolder folder;
  WriteFable(folder);
  folder.Write("FABLE_1.LXE", "ancien");
  folder.Write("fable_2.lxo", "autre");
  Script s = Started();
  s.Type("FABLE").Enter().Type("Oui. ").Hangup();
  RunResult r = RunProgram(s, folder);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(folder.Read("FABLE_1.LXE"), "ancien");
  EXPECT_EQ(folder.Read("fable_2.lxo"), "autre");
  EXPECT_EQ(folder.Read("FABLE_3.LXO"), StoredLine("FABLE_3.LXOOui. Le chat dort.", "FABLE_3.LXO"));
  EXPECT_EQ(folder.Read("FABLE_3.LXE"), CopyHeader("FABLE_3.LXO"));
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"FABLE.LXO", "FABLE_1.LXE", "FABLE_3.LXE", "FABLE_3.LXO", "fable_2.lxo"}));
}

}  // namespace
