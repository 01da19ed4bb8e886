// The whole program through the scripted console, one row per case: the
// files of drive C: before, keys in the notation of support/keynotation.h,
// and what shows on the screen at each <Mark>, what was printed and the
// bytes of the files afterwards. To add a case, add a row to kCases.
//
// Every run starts with one key that ends the title screen; it is still
// waiting when the open dialog starts, which throws it away. Text is UTF-8
// as the screen shows it; file bytes are code page 437 (Glyphs() writes them
// readably: "£" is the exercise file's separator).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/scripted/scripted.h"
#include "program/mainloop.h"
#include "documents/textfile.h"
#include "support/host_folder.h"
#include "support/keynotation.h"
#include "support/program_run.h"

namespace {

// A whole row of the screen at a mark ("" for the screen the run ended on).
struct Row {
  std::string mark;
  int row;
  std::string text;
};
// Columns from..to of a row.
struct Cells {
  std::string mark;
  int row, from, to;
  std::string text;
};
// A row that holds text somewhere (row 0: anywhere on the screen).
struct Finds {
  std::string mark;
  int row;
  std::string text;
};
// A row that does not hold text.
struct Lacks {
  std::string mark;
  int row;
  std::string text;
};
struct Fg {
  std::string mark;
  int column, row, colour;
};
struct File {
  enum How { Is, StartsWith, FirstLine, Has, Exists, Absent };
  std::string name;  // below drive C:, '/' between folders
  How how;
  std::string bytes{};
};

// Fields in this order; leave out what a run does not check.
struct ProgramRun {
  std::string keys{};
  std::optional<bool> exited{};
  std::optional<int> exitCode{};
  std::vector<Row> rows{};
  std::vector<Cells> cells{};
  std::vector<Finds> finds{};
  std::vector<Lacks> lacks{};
  std::vector<Fg> fg{};
  std::optional<std::string> printedStart{};
  std::vector<std::string> printedHas{};
  std::vector<File> files{};
  std::optional<std::vector<std::string>> onlyFiles{};  // drive C: holds these and no other
  // Every file of the drive that the run changes, with its bytes: all the
  // others (links as "-> target") are as they were before the run.
  std::optional<std::map<std::string, std::string>> changes{};
};

struct ProgramCase {
  std::string name{};
  std::vector<std::pair<std::string, std::string>> files{};  // written before the run
  std::vector<std::string> folders{};
  std::vector<std::string> readOnly{};  // files the owner may only read
  bool examples = false;                // the sample work folder copied in
  ProgramRun run{};
  std::optional<ProgramRun> then{};  // a second run on the same drive
};

using program_run::RunProgram;
using program_run::Started;
using program_run::StoredLine;

const std::string kDirtyMenu = " <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN ";
const std::string kCleanMenu = " <F3> MODIFIER                                                        <ESC> FIN ";
const std::string kBlankRow(80, ' ');

// FABLE.LXO holding one line.
const std::pair<std::string, std::string> kFable{"FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO")};
// An exercise of it marking its first word, the header carrying rules, if any.
std::pair<std::string, std::string> FableExercise(std::string_view rules = "") {
  return {"FABLE.LXX", Glyphs("FABLE.LXO" + std::string(rules.empty() ? "" : "£") + std::string(rules) + "\r\n£1£1£1\r\n")};
}

// A new text with one word, marked, and the save dialog's text name emptied.
const std::string kOneWordToSave = "NOUVEAU.LXO<Enter>OUn mot.<F3><Home><Enter><Esc><F2><BS*20>";

ProgramCase TextName(std::string name, const std::string& typed, const std::string& file,
                     const std::string& exercise) {
  return {.name = std::move(name),
          .run = {.keys = kOneWordToSave + typed + "<Enter><Enter><Esc>",
                  .files = {{file, File::Is, StoredLine(file + "Un mot.", file)},
                            {exercise, File::StartsWith, file + "\r\n"}}}};
}

// No LACUNEX.CFG: F1 in the exercise view reports it. ESC there, or after
// Enter, used to end the program and lose the typed text. The message's two
// rows cross the editor's frame: it is whole again after it.
ProgramCase MissingRulesAnswered(std::string name, const std::string& answer) {
  std::vector<Cells> frame;
  for (const char* shot : {"rules", "editor"})
    for (int row : {14, 15}) frame.insert(frame.end(), {{shot, row, 1, 1, "│"}, {shot, row, 80, 80, "│"}});
  frame.push_back({"editor", 6, 5, 9, "Oui. "});
  return {.name = std::move(name),
          .files = {kFable},
          .run = {.keys = "FABLE<Enter>Oui. <F3><F1><Mark message>" + answer + "<Mark rules><Esc><Mark editor><Esc><Mark menu>",
                  .exited = false,
                  .rows = {{"menu", 1, kDirtyMenu}},
                  .cells = frame,
                  .finds = {{"message", 14, "FICHIER DE REGLES ABSENT."}, {"rules", 7, "REGLES :"}}}};
}

std::string Record(int page, int line, int word) {
  return Glyphs("£" + std::to_string(page) + "£" + std::to_string(line) + "£" + std::to_string(word) + "\r\n");
}

// A work folder of a few documents: a fable at the root with its exercise,
// another fable of the same name and a text of its own in COURS, a word list
// in LISTES, the rules settings.
const std::vector<std::string> kWorldFolders = {"COURS", "LISTES"};
const std::vector<std::pair<std::string, std::string>> kWorld = {
    {"LACUNEX.CFG", "2111451\r\n"},
    {"FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO")},
    {"FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 1)},
    {"COURS/FABLE.LXO", StoredLine("FABLE.LXOUn loup passe.", "FABLE.LXO")},
    {"COURS/LOUP.LXO", StoredLine("LOUP.LXOLe loup dort.", "LOUP.LXO")},
    {"LISTES/ART._LX", "chat\r\nloup\r\n"},
};

// A document keeps its folder: keys from the open dialog on the world, the
// files that change, then `reopen` typed in the open dialog ("" for none)
// shows the document titled `title` beginning with `first`.
ProgramCase InFolder(std::string name, const std::string& keys, std::map<std::string, std::string> changes,
                     const std::string& reopen = "", const std::string& title = "", const std::string& first = "") {
  ProgramCase c{.name = std::move(name), .files = kWorld, .folders = kWorldFolders};
  c.run.keys = keys;
  c.run.changes = std::move(changes);
  if (!reopen.empty()) {
    c.run.keys += reopen + "<Enter><Mark reopened>";
    c.run.finds = {{"reopened", 2, title}};
    c.run.cells = {{"reopened", 6, 5, 4 + static_cast<int>(first.size()), first}};
  }
  return c;
}

// T.LXX with the header given, beside T.LXO and AUTRE.LXO (which carries
// T.LXO's name, not its own): it loads, "Le" a gap and the word at column
// `marked` (0: none) shown, or it is refused with `message` and the open
// dialog comes back.
ProgramCase Header(std::string name, const std::string& exercise, bool loads, int marked, const std::string& message) {
  ProgramCase c{.name = std::move(name),
                .files = {{"T.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO")},
                          {"AUTRE.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO")},
                          {"T.LXX", exercise}}};
  c.run.exited = false;
  if (loads) {
    c.run.keys = "T.LXX<Enter><Mark shown><F3><Mark exercise>";
    c.run.cells = {{"shown", 6, 5, 17, "Le chat dort."}};
    c.run.finds = {{"shown", 2, " T.LXX (T.LXO) "}};
    c.run.fg = {{"exercise", 5, 6, 6}};  // "Le" is a gap
    if (marked != 0) c.run.fg.push_back({"exercise", marked, 6, 15});
  } else {
    c.run.keys = "T.LXX<Enter><Mark shown><Space><Mark next>";
    c.run.finds = {{"shown", 14, message}, {"next", 7, "Charger"}};  // the open dialog again
  }
  return c;
}

std::vector<Lacks> NoFableListed() {
  std::vector<Lacks> rows;
  for (int row = 11; row <= 19; ++row) rows.push_back({"dialog", row, "FABLE"});
  return rows;
}

const std::vector<ProgramCase> kCases = {
    {.name = "ANewTextTypedSavedAndReopened",
     .run = {.keys = "fable<Enter><Mark question>o<Mark editor>Le chat dort.<Esc><Mark menu>"
                     "<F2><Mark save dialog><Enter><Mark saved menu>"
                     "<Esc><Mark open again>FABLE<Enter><Mark reopened><Esc><Mark clean menu>"
                     "<Esc><Esc>",  // leave the document, then cancel the open dialog
             .exited = true,
             .exitCode = 0,
             .rows = {{"question", 25, " Créer nouveau texte : FABLE.LXO O/N ?" + std::string(42, ' ')},
                      {"menu", 1, kDirtyMenu},
                      {"saved menu", 1, kCleanMenu},
                      {"clean menu", 1, kCleanMenu},
                      {"", 1, kBlankRow}},  // a full screen wiped by the stop
             .cells = {{"editor", 2, 1, 3, "┌──"},
                       {"menu", 6, 5, 17, "Le chat dort."},
                       {"reopened", 6, 5, 17, "Le chat dort."}},
             .finds = {{"editor", 2, " FABLE.LXO "}, {"reopened", 2, " FABLE.LXO "}},
             .files = {{"FABLE.LXO", File::Is, StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO")}}}},
    {.name = "EscOnADirtyDocumentAsksAndNoKeepsIt",
     .run = {.keys = "NOUVEAU<Enter>Ox<Esc><Esc><Mark asked>n<Mark kept><Esc>o<Mark dialog>",
             .rows = {{"kept", 1, kDirtyMenu}, {"kept", 25, kBlankRow}},
             .cells = {{"asked", 25, 1, 38, " Abandonner les modifications (O/N) ? "},
                       {"dialog", 1, 1, 9, " LACUNIER"}},
             .files = {{"NOUVEAU.LXO", File::Absent}}}},
    // End's scan code is the letter O: it must not answer the question.
    {.name = "AnExtendedKeyIsNoAnswer",
     .run = {.keys = "NOUVEAU<Enter><End><Mark still asking>", .finds = {{"still asking", 25, "O/N ?"}}}},
    {.name = "NoToTheCreationQuestionBringsTheDialogBack",
     .run = {.keys = "NOUVEAU<Enter>N<Mark dialog>",
             .cells = {{"dialog", 1, 1, 9, " LACUNIER"}},
             .finds = {{"dialog", 8, "FICHIER : "}}}},
    // Word right lands on a word's last letter: twice from the start is "chat".
    {.name = "MarkedAndSavedAsAnExerciseThenReopenedThroughIt",
     .run = {.keys = "FABLE<Enter>OLe chat dort.<F3><Home><C-Right><C-Right><Enter>"
                     "<Esc><F2><Mark text dialog><Enter><Mark exercise dialog><Enter>"
                     "<Esc>FABLE<Enter><Mark reopened><F3><Mark exercise view>",
             .finds = {{"text dialog", 8, "TEXTE : FABLE.LXO"},
                       {"exercise dialog", 8, "EXERCICE : FABLE.LXX"},
                       {"reopened", 2, " FABLE.LXX (FABLE.LXO) "}},
             .fg = {{"exercise view", 5, 6, 6},    // "Le" unmarked: brown
                    {"exercise view", 8, 6, 15}},  // "chat" marked: white
             .files = {{"FABLE.LXX", File::Is, Glyphs("FABLE.LXO\r\n£1£1£2\r\n")}}}},
    {.name = "ABareNameFindsTheExercise",
     .files = {kFable, FableExercise()},
     .run = {.keys = "FABLE<Enter><Mark loaded>",
             .cells = {{"loaded", 6, 5, 17, "Le chat dort."}},
             .finds = {{"loaded", 2, " FABLE.LXX (FABLE.LXO) "}}}},
    {.name = "ABareNameFindsTheText",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter><Mark loaded>",
             .cells = {{"loaded", 6, 5, 17, "Le chat dort."}},
             .finds = {{"loaded", 2, " FABLE.LXO "}}}},
    {.name = "F2OnACleanDocumentWritesNothing",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter><Esc><F2><Mark menu>",
             .rows = {{"menu", 1, kCleanMenu}},
             .onlyFiles = std::vector<std::string>{"FABLE.LXO"}}},
    // Text names and their extensions; the exercise name proposed next.
    TextName("ATextNameEndingInADotTakesLXO", "FABLE.", "FABLE.LXO", "FABLE.LXX"),
    TextName("AnExerciseExtensionTypedForTheTextBecomesLXO", "FABLE.LXX", "FABLE.LXO", "FABLE.LXX"),
    TextName("AnotherExtensionIsKept", "FABLE.TXT", "FABLE.TXT", "FABLE.LXX"),
    TextName("ANameWithoutExtensionIsKept", "FABLE", "FABLE", "LXX.LXX"),
    TextName("ALongNameIsSavedUnderIts83Form", "TROP_LONG_NOM.TEXTE", "TROP_LON.TEX", "TROP_LON.LXX"),
    {.name = "ATextSavedIntoADirectoryTakesTheExerciseWithIt",
     .folders = {"COURS"},
     .run = {.keys = kOneWordToSave + "COURS\\FABLE.LXO<Enter><BS*20>AUTRE.TXT<Enter><Esc>",
             .files = {{"COURS/FABLE.LXO", File::Exists},
                       {"COURS/AUTRE.LXX", File::Exists},
                       {"FABLE.LXO", File::Absent}}}},
    {.name = "RulesLoadedWithTheExerciseAreKeptWhenItIsSavedAgain",
     .files = {kFable, FableExercise("2111451")},
     .run = {.keys = "FABLE.LXX<Enter><F3><C-Right><C-Right><Right><Right>"  // onto "dort"
                     "<Enter><Esc><F2><Enter><Esc>",
             .files = {{"FABLE.LXX", File::FirstLine, Glyphs("FABLE.LXO£2111451")},
                       {"FABLE.LXX", File::Has, Glyphs("£1£1£3\r\n")}}}},
    // ESC closes the message; it does not stop the program.
    {.name = "AFailedSaveIsReportedAndKeepsEverything",
     .files = {kFable},
     .readOnly = {"FABLE.LXO"},
     .run = {.keys = "FABLE<Enter>Oui. <Esc><F2><Enter><Mark message><Esc><Mark menu>",
             .exited = false,
             .rows = {{"message", 14, std::string(27, ' ') + "SAUVEGARDE IMPOSSIBLE" + std::string(32, ' ')},
                      {"menu", 1, kDirtyMenu}},
             .files = {{"FABLE.LXO", File::Is, kFable.second}}}},
    {.name = "AFailedSaveIntoAMissingFolderLeavesTheDocumentWhereItWas",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter>Oui. <Esc><F2><BS*20>NULLE\\FABLE.LXO<Enter><Mark message><Space>"
                     "<F2><Mark proposed><Enter><Mark menu>",
             .rows = {{"menu", 1, kCleanMenu}},
             .finds = {{"message", 14, "SAUVEGARDE IMPOSSIBLE"}, {"proposed", 8, "TEXTE : FABLE.LXO."}},
             .files = {{"FABLE.LXO", File::Is, StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")}}}},
    // Both copies load back: the exercise with its marks and the edited text.
    {.name = "AHangupWritesTheUnsavedDocumentBesideIt",
     .files = {kFable, FableExercise(), {"FABLE_1.LXO", "taken"}},
     .run = {.keys = "FABLE<Enter><End> Il pleut.<Hangup>",
             .exited = true,
             .files = {{"FABLE_1.LXO", File::Is, "taken"},
                       {"FABLE_2.LXO", File::Exists},
                       {"FABLE_2.LXE", File::Is, Glyphs("FABLE_2.LXO\r\n£1£1£1\r\n")}}},
     .then = ProgramRun{.keys = "FABLE_2.LXE<Enter><Mark loaded><F3><Mark marks>",
                        .cells = {{"loaded", 6, 5, 27, "Le chat dort. Il pleut."}},
                        .fg = {{"marks", 5, 6, 15}}}},
    {.name = "AHangupWithNothingUnsavedWritesNothing",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter><Esc><Hangup>", .onlyFiles = std::vector<std::string>{"FABLE.LXO"}}},
    // F1: the summary of LACUNEX.CFG's rules; Enter attaches them. F4 marks
    // every word (nothing was marked), then F5, with the marks inverted, takes
    // the articles out: "un" is a gap, "LE" is no "le". F10: the exercise
    // sheet, its header the document title.
    {.name = "TheEditorsRulesWordListAndPrinterKeysWork",
     .examples = true,
     .run = {.keys = "FABLE.LXO<Enter><F1><Mark rules><Enter><F3><F4><F5>ARTICLES._LX<Enter><Mark listed>"
                     "<F10><Esc><Mark menu>",
             .rows = {{"menu", 1, kDirtyMenu}},
             .cells = {{"listed", 9, 5, 33, "Tenait en son bec un fromage."}},
             .finds = {{"rules", 0, "MOT PLACE"}},
             .fg = {{"listed", 5, 9, 15}, {"listed", 23, 9, 6}, {"listed", 5, 6, 15}},
             .printedStart = " FABLE.LXO \r\n\r\nLE CORBEAU ET LE RENARD\r\n\r\n",
             .printedHas = {"\r\nTenait en son bec __ fromage.\r\n"}}},

    // ---- Where a document's files are read and written ----
    // Text and exercise stay in the document's folder.
    InFolder("AWordListChosenInASubfolderLeavesTheExerciseBesideItsText",
             // <COURS>, <LISTES>; then <..>, ART._LX.
             "FABLE.LXO<Enter><F3><F5><Enter><Down><Enter><Down><Enter><Esc><F2><Enter><Esc>",
             {{"FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 2)}}, "FABLE", " FABLE.LXX (FABLE.LXO) ", "Le chat dort."),
    InFolder("WithTheTextChangedBothAreSavedWhereTheyWereRead",
             "FABLE.LXO<Enter>Oui. <F3><F5><Enter><Down><Enter><Down><Enter><Esc><F2><Enter><Enter><Esc>",
             {{"FABLE.LXO", StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")},
              {"FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 3)}},
             "FABLE", " FABLE.LXX (FABLE.LXO) ", "Oui. Le chat dort."),
    InFolder("ATypedFolderTakesTheExerciseItsHeaderNamesTheTextAlone",
             "COURS\\FABLE.LXO<Enter><F1><Enter>"  // the rules attached
             "<F3><Home><Enter><Esc><F2><Enter><Esc>",
             {{"COURS/FABLE.LXX", Glyphs("FABLE.LXO£2111451\r\n") + Record(1, 1, 1)}}, "COURS\\FABLE.LXX",
             " FABLE.LXX (FABLE.LXO) ", "Un loup passe."),
    InFolder("BrowsingIntoAFolderThenTypingABareNameThere",
             "<Enter><Enter><Esc>"  // <COURS>, back to the entry line
             "loup<Enter>Oui. <Esc><F2><Enter><Esc>",
             {{"COURS/LOUP.LXO", StoredLine("LOUP.LXOOui. Le loup dort.", "LOUP.LXO")}}, "loup", " LOUP.LXO ",
             "Oui. Le loup dort."),
    InFolder("BrowsingThenTypingANameOnlyInTheStartFolderMakesANewTextThere",
             "<Enter><Down><Enter><Esc>"  // <LISTES>
             "fable<Enter>" "O" "Oui.<Esc><F2><Enter><Esc>",
             {{"LISTES/FABLE.LXO", StoredLine("FABLE.LXOOui.", "FABLE.LXO")}}, "fable", " FABLE.LXO ", "Oui."),
    InFolder("BrowsingThenTypingABareNameFromTheFolderAboveFindsItsExercise",
             "<Enter><Enter><Esc>",  // <COURS>, back to the entry line
             {}, "..\\fable", " FABLE.LXX (FABLE.LXO) ", "Le chat dort."),
    InFolder("ATextSavedIntoAnotherFolderTakesTheDocumentAndItsExerciseThere",
             "FABLE<Enter>Oui. <Esc><F2><BS*20>LISTES\\FABLE.LXO<Enter><Enter><Esc>",
             {{"LISTES/FABLE.LXO", StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")},
              {"LISTES/FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 1) + Record(1, 1, 2)}},  // "Oui" joins "Le"
             "LISTES\\FABLE", " FABLE.LXX (FABLE.LXO) ", "Oui. Le chat dort."),
    InFolder("TheEmergencyCopyOfADocumentFromATypedFolderIsWrittenBesideIt", "COURS\\FABLE.LXO<Enter>Oui. <Hangup>",
             {{"COURS/FABLE_1.LXO", StoredLine("FABLE_1.LXOOui. Un loup passe.", "FABLE_1.LXO")},
              {"COURS/FABLE_1.LXE", "FABLE_1.LXO\r\n"}}),
    // An exercise whose header names its text in another folder is saved back
    // where it was read, its header as it was: another exercise beside the
    // text is left alone.
    {.name = "AnExerciseNamingATextElsewhereIsSavedWhereItWasRead",
     .files = [] {
       auto files = kWorld;
       files.push_back({"EX/FABLE.LXX", "..\\COURS\\FABLE.LXO\r\n"});
       files.push_back({"COURS/FABLE.LXX", "FABLE.LXO\r\n" + Record(1, 1, 3)});
       return files;
     }(),
     .folders = {"COURS", "LISTES", "EX"},
     .run = {.keys = "EX\\FABLE.LXX<Enter><F3><Home><Enter><Esc><F2><Enter><Esc>EX\\FABLE.LXX<Enter><Mark reopened>",
             .cells = {{"reopened", 6, 5, 18, "Un loup passe."}},
             .changes = std::map<std::string, std::string>{
                 {"EX/FABLE.LXX", "..\\COURS\\FABLE.LXO\r\n" + Record(1, 1, 1)}}}},
    {.name = "AFolderTypedWithItsBackslashIsListed",
     .files = kWorld,
     .folders = kWorldFolders,
     .run = {.keys = "cours\\<Enter><Mark listed>",
             .finds = {{"listed", 11, "<..>"}, {"listed", 12, "FABLE   .LXO"}, {"listed", 13, "LOUP    .LXO"}}}},
    // The exercise header names the text as the folder has it.
    Header("AHeaderWithATrailingBlank", "T.LXO \r\n" + Record(1, 1, 2), true, 8, ""),
    Header("AHeaderWithATrailingEndOfFileCharacter", "T.LXO\x1A", true, 0, ""),
    Header("AHeaderInLowerCase", "t.lxo\r\n" + Record(1, 1, 2), true, 8, ""),
    Header("AnExerciseWithLfLineEnds", Glyphs("T.LXO\n£1£1£2\n"), true, 8, ""),
    Header("AHeaderNamingATextThatDoesNotCarryThatName", "AUTRE.LXO\r\n" + Record(1, 1, 2), false, 0,
           "FICHIER \"AUTRE.LXO\" NON TROUVE."),
    Header("AHeaderNamingATextThatIsNotThere", "PERDU.LXO\r\n" + Record(1, 1, 2), false, 0,
           "FICHIER \"PERDU.LXO\" NON TROUVE."),
    {.name = "AnExerciseWithLfLineEndsKeepsItsRulesAndIsSavedWithCrLf",
     .files = {{"T.LXO", StoredLine("T.LXOLe chat dort.", "T.LXO")}, {"T.LXX", Glyphs("T.LXO£1220092\n£1£1£2\n")}},
     .run = {.keys = "T.LXX<Enter><F3><Home><Enter><Esc><F2><Enter>",
             .files = {{"T.LXX", File::Is, Glyphs("T.LXO£1220092\r\n") + Record(1, 1, 1) + Record(1, 1, 2)}}}},

    // ---- The teacher's unsaved work when things go wrong around it ----
    MissingRulesAnswered("EscToTheMissingRulesMessageKeepsTheText", "<Esc>"),
    MissingRulesAnswered("EnterToTheMissingRulesMessageKeepsTheText", "<Enter>"),
    MissingRulesAnswered("AClickOnTheMissingRulesMessageKeepsTheText", "<Click 40,14>"),
    // A click on <F3> MODIFIER while "Abandonner les modifications" is asked,
    // then N: the menu is back and waits; the click does not open the editor.
    {.name = "AClickDuringTheQuestionIsNotActedOnByTheMenu",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter>x<Esc><Esc><Mark asked><Click 4,1>n<Mark menu>",
             .rows = {{"menu", 1, kDirtyMenu}},
             .cells = {{"menu", 2, 1, 3, "┌──"}},  // the menu, not the editor's frame
             .finds = {{"asked", 25, "Abandonner les modifications (O/N) ?"}}}},
    {.name = "ClicksDuringTheCreationQuestionDoNotListTheFolder",
     .files = {kFable},
     .run = {.keys = "NOUVEAU<Enter><Mark asked><Click 45,8><Click 45,8>n<Mark dialog>",
             .finds = {{"asked", 25, "Créer nouveau texte : NOUVEAU.LXO O/N ?"}, {"dialog", 8, "FICHIER : ...."}},
             .lacks = NoFableListed()}},
    {.name = "AClickInTheMenuStillWorks",
     .files = {kFable},
     .run = {.keys = "FABLE<Enter><Esc><Mark menu><Click 4,1><Mark editor>",
             .rows = {{"menu", 1, kCleanMenu}},
             .finds = {{"editor", 1, "<F3> EXERCICE"}}}},
    // A lone exercise of an earlier copy, and a text in lower case: both
    // numbers are taken, and nothing of theirs is touched. The copy's
    // exercise is the header naming the copy's text, no marks.
    {.name = "TheEmergencyCopyTakesNamesNobodyHasWhateverTheirCase",
     .files = {kFable, {"FABLE_1.LXE", "ancien"}, {"fable_2.lxo", "autre"}},
     .run = {.keys = "FABLE<Enter>Oui. <Hangup>",
             .exited = true,
             .files = {{"FABLE_1.LXE", File::Is, "ancien"},
                       {"fable_2.lxo", File::Is, "autre"},
                       {"FABLE_3.LXO", File::Is, StoredLine("FABLE_3.LXOOui. Le chat dort.", "FABLE_3.LXO")},
                       {"FABLE_3.LXE", File::Is, "FABLE_3.LXO\r\n"}},
             .onlyFiles = std::vector<std::string>{"FABLE.LXO", "FABLE_1.LXE", "FABLE_3.LXE", "FABLE_3.LXO",
                                                   "fable_2.lxo"}}},
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(missing)";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CopyExamples(const HostFolder& folder) {
  for (const char* name : {"FABLE.LXO", "FABLE.LXX", "ARTICLES._LX", "LACUNEX.CFG"}) {
    std::ifstream in(std::string(LACUNIER_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    folder.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

namespace fs = std::filesystem;

// Every file below the folder (links not followed) and its bytes.
std::map<std::string, std::string> Contents(const HostFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
    if (e.is_directory() && !e.is_symlink()) continue;
    std::string relative = fs::relative(e.path(), folder.path()).string();
    files[relative] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : folder.Read(relative);
  }
  return files;
}

const Screenshot* At(const RunResult& r, const std::string& mark) {
  if (mark.empty()) return &r.screen;
  auto it = r.marks.find(mark);
  if (it == r.marks.end()) ADD_FAILURE() << "no screen was recorded at <Mark " << mark << ">";
  return it == r.marks.end() ? nullptr : &it->second;
}

void Check(const ProgramRun& run, const HostFolder& folder) {
  Script s;
  s.Key(' ');
  AddKeys(s, run.keys);
  RunOptions o;
  o.drive = folder.path();
  std::map<std::string, std::string> expected;
  if (run.changes) {
    expected = Contents(folder);
    for (const auto& [path, bytes] : *run.changes) expected[path] = bytes;
  }
  RunResult r = RunScripted(s, [] { RunLacunier(); }, o);
  if (run.changes) { EXPECT_EQ(Contents(folder), expected); }

  if (run.exited) { EXPECT_EQ(r.exited, *run.exited); }
  if (run.exitCode) { EXPECT_EQ(r.exitCode, *run.exitCode); }
  for (const Row& c : run.rows) {
    if (const Screenshot* at = At(r, c.mark)) { EXPECT_EQ(at->Row(c.row), c.text) << c.mark << " row " << c.row; }
  }
  for (const Cells& c : run.cells) {
    if (const Screenshot* at = At(r, c.mark)) {
      EXPECT_EQ(at->Cells(c.row, c.from, c.to), c.text) << c.mark << " row " << c.row;
    }
  }
  for (const Finds& c : run.finds) {
    if (const Screenshot* at = At(r, c.mark)) {
      const std::string shown = c.row == 0 ? at->Text() : at->Row(c.row);
      EXPECT_NE(shown.find(c.text), std::string::npos) << c.mark << " row " << c.row << ": " << shown;
    }
  }
  for (const Lacks& c : run.lacks) {
    if (const Screenshot* at = At(r, c.mark)) {
      EXPECT_EQ(at->Row(c.row).find(c.text), std::string::npos) << c.mark << " row " << c.row;
    }
  }
  for (const Fg& c : run.fg) {
    if (const Screenshot* at = At(r, c.mark)) {
      EXPECT_EQ(at->Fg(c.column, c.row), c.colour) << c.mark << " at " << c.column << "," << c.row;
    }
  }
  if (run.printedStart) { EXPECT_EQ(r.printed.substr(0, run.printedStart->size()), *run.printedStart); }
  for (const std::string& part : run.printedHas) EXPECT_NE(r.printed.find(part), std::string::npos) << part;
  for (const File& f : run.files) {
    const bool exists = folder.Exists(f.name);
    if (f.how == File::Absent) {
      EXPECT_FALSE(exists) << f.name;
      continue;
    }
    EXPECT_TRUE(exists) << f.name;
    if (!exists) continue;
    const std::string bytes = folder.Read(f.name);
    if (f.how == File::Is) { EXPECT_EQ(bytes, f.bytes) << f.name; }
    if (f.how == File::StartsWith) { EXPECT_EQ(bytes.substr(0, f.bytes.size()), f.bytes) << f.name; }
    if (f.how == File::FirstLine) { EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), f.bytes) << f.name; }
    if (f.how == File::Has) { EXPECT_NE(bytes.find(f.bytes), std::string::npos) << f.name; }
  }
  if (run.onlyFiles) { EXPECT_EQ(folder.Names(), *run.onlyFiles); }
}

// gtest names a failed row by this.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramCases : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCases, Run) {
  const ProgramCase& c = GetParam();
  HostFolder folder;
  if (c.examples) CopyExamples(folder);
  for (const std::string& name : c.folders) folder.MakeDirectory(name);
  for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
  for (const std::string& name : c.readOnly)
    std::filesystem::permissions(folder.At(name), std::filesystem::perms::owner_read);
  Check(c.run, folder);
  if (c.then) Check(*c.then, folder);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// ---- What a row cannot say ----------------------------------------------------------

// The document was opened from COURS; COURS is removed before the stop, then
// the whole drive: the copy goes to the folder the program started in, else
// to the home folder.
TEST(UnsavedWork, TheCopyGoesWhereAFolderCanStillBeWritten) {
  struct Case {
    const char* what;
    bool driveGone;
  } cases[] = {{"the document's folder removed", false}, {"the whole drive removed", true}};
  for (const Case& c : cases) {
    HostFolder folder, home;
    folder.MakeDirectory("drive");
    folder.MakeDirectory("drive/COURS");
    folder.Write("drive/COURS/FABLE.LXO", kFable.second);
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    const std::string gone = folder.At(c.driveGone ? "drive" : "drive/COURS");
    Script s;
    s.Key(' ');
    AddKeys(s, "COURS\\FABLE.LXO<Enter><Mark loaded>Oui. ");
    s.Do([&] { std::filesystem::remove_all(gone); }).Hangup();
    RunOptions o;
    o.drive = folder.At("drive");
    RunResult r = RunScripted(s, [] { RunLacunier(); }, o);
    setenv("HOME", keptHome.c_str(), 1);
    EXPECT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.marks["loaded"].Cells(6, 5, 9), "Le ch") << c.what;
    const std::string where = c.driveGone ? home.path() : folder.At("drive");
    EXPECT_EQ(ReadHostFile(where + "/FABLE_1.LXO"), StoredLine("FABLE_1.LXOOui. Le chat dort.", "FABLE_1.LXO"))
        << c.what;
    EXPECT_EQ(ReadHostFile(where + "/FABLE_1.LXE"), "FABLE_1.LXO\r\n") << c.what;
  }
}


void WriteWorld(const HostFolder& folder) {
  for (const std::string& name : kWorldFolders) folder.MakeDirectory(name);
  for (const auto& [name, bytes] : kWorld) folder.Write(name, bytes);
}

bool Shows(const Screenshot& shot, int row, std::string_view text) {
  return shot.Row(row).find(text) != std::string::npos;
}

// ---- A file that is there but cannot be read ----------------------------------------

// Makes `name` a file that exists and that opening for reading refuses: no
// read permission, or (for a user who reads everything) a link to a file of
// the system that nobody may read. False where the host has neither.
bool MakeUnopenable(const HostFolder& folder, std::string_view name) {
  const std::string path = folder.At(name);
  fs::permissions(path, fs::perms::owner_write);
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return true;
  close(fd);
  fs::remove(path);
  for (const char* system : {"/proc/sys/vm/compact_memory", "/proc/sys/vm/drop_caches"}) {
    std::error_code ec;
    if (!fs::is_regular_file(system, ec)) continue;
    fd = open(system, O_RDONLY);
    if (fd >= 0) {
      close(fd);
      continue;
    }
    fs::create_symlink(system, path);
    return true;
  }
  return false;
}

TEST(DocumentFolder, AFileThatCannotBeReadIsReportedAndNeverOfferedAsNew) {
  struct Case {
    const char* what;
    const char* unopenable;
    std::function<void(Script&)> keys;
    const char* message;
  };
  const Case cases[] = {
      {"a text typed with its extension", "FABLE.LXO", [](Script& s) { s.Type("FABLE.LXO").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"a text found from a bare name", "FABLE.LXO", [](Script& s) { s.Type("fable").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"a text chosen in the list", "FABLE.LXO",
       [](Script& s) { s.Enter().Ext(scan::Down).Ext(scan::Down).Enter(); },  // after <COURS>, <LISTES>
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"the text of an exercise", "FABLE.LXO", [](Script& s) { s.Type("FABLE.LXX").Enter(); },
       "FICHIER \"FABLE.LXO\" ILLISIBLE."},
      {"an exercise", "FABLE.LXX", [](Script& s) { s.Type("FABLE").Enter(); },
       "FICHIER \"FABLE.LXX\" ILLISIBLE."},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteWorld(folder);
    if (!MakeUnopenable(folder, c.unopenable)) GTEST_SKIP() << "no file that cannot be opened on this host";
    const std::map<std::string, std::string> before = Contents(folder);
    Script s = Started();
    c.keys(s);
    s.Mark("shown").Key(' ').Mark("next");
    RunResult r = RunProgram(s, folder);
    const Screenshot& shown = r.marks.at("shown");
    EXPECT_TRUE(Shows(shown, 14, c.message)) << c.what << "\n" << shown.Text();
    EXPECT_FALSE(Shows(shown, 25, "Créer nouveau texte")) << c.what;
    EXPECT_TRUE(Shows(r.marks.at("next"), 7, "Charger")) << c.what << ": the open dialog again";
    EXPECT_FALSE(r.exited) << c.what;
    EXPECT_EQ(Contents(folder), before) << c.what;
  }
}

// ---- A text reached through a symbolic link ------------------------------------------

TEST(DocumentFolder, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  HostFolder outside;
  outside.Write("TEXTE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
  struct Case {
    const char* what;
    std::string target;  // the link's own text
    std::string targetFile;
  };
  const Case cases[] = {
      {"a relative link to a folder of the drive", "COURS/FABLE.LXO", ""},
      {"an absolute link out of the drive", outside.At("TEXTE.LXO"), outside.At("TEXTE.LXO")},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.MakeDirectory("COURS");
    folder.Write("COURS/FABLE.LXO", StoredLine("FABLE.LXOLe chat dort.", "FABLE.LXO"));
    fs::create_symlink(c.target, folder.At("FABLE.LXO"));
    const std::string target = c.targetFile.empty() ? folder.At("COURS/FABLE.LXO") : c.targetFile;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Script s = Started();
    s.Type("FABLE.LXO").Enter().Type("Oui. ").Ext(scan::F3).Ext(scan::Home).Enter();
    s.Esc().Ext(scan::F2).Enter().Enter();
    RunProgram(s, folder);
    if (!fs::is_symlink(folder.At("FABLE.LXO"))) {
      ADD_FAILURE() << c.what << ": the link was replaced";
      continue;
    }
    EXPECT_EQ(fs::read_symlink(folder.At("FABLE.LXO")).string(), c.target) << c.what;
    EXPECT_EQ(folder.Read("FABLE.LXO"), StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO")) << c.what;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << c.what;
    // The exercise beside the link, and no temporary left anywhere.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"COURS", "FABLE.LXO", "FABLE.LXX"})) << c.what;
    EXPECT_EQ(folder.Names("COURS"), std::vector<std::string>{"FABLE.LXO"}) << c.what;
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"TEXTE.LXO"}) << c.what;
  }
  EXPECT_EQ(outside.Read("TEXTE.LXO"), StoredLine("FABLE.LXOOui. Le chat dort.", "FABLE.LXO"));
}

}  // namespace
