// What is saved is what was shown, fault by fault, through the whole
// program: a document is made or opened, edited and marked, saved with F2
// (the proposed names accepted) and opened again (SaveAndReopen). The
// exercise view before leaving the editor and after opening again must be
// the same, cell for cell and colour for colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "console/cp437.h"
#include "documents/exercisefile.h"
#include "support/program_run.h"

namespace {

using namespace program_run;

const std::string kPound = "\x9C";

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The lines of a text file as its writer meant them: unscrambled with its
// name, the name taken off the first.
std::vector<std::string> TextFileLines(const HostFolder& folder, const std::string& name) {
  std::vector<std::string> lines;
  const std::string stored = folder.Read(name);
  for (std::size_t at = 0, end; (end = stored.find("\r\n", at)) != std::string::npos; at = end + 2) {
    Str255 line(std::string_view(stored).substr(at, end - at));
    EXPECT_LT(end - at, 256u) << name;
    Unscramble(line, name);
    if (lines.empty()) {
      EXPECT_TRUE(line.starts_with(name)) << line.str();
      line.erase(0, name.size());
    }
    lines.push_back(line.str());
  }
  return lines;
}

Script& Rights(Script& s, int n) {
  for (int i = 0; i < n; ++i) s.Ext(scan::Right);
  return s;
}

struct Case {
  const char* fault;
  std::function<void(const HostFolder&)> files;  // what is on the drive first
  std::string open;                              // typed in the open dialog
  std::function<void(Script&)> edit;             // in the editor, from its start
  std::string reopen;
  std::function<void(const RunResult&, const HostFolder&)> check;  // beyond the views
};

TEST(SavedAsShown, EachFaultWhereItShowed) {
  const Case cases[] = {
      {"1: characters the file cannot keep are turned into its own, and \"£3\" is one word",
       [](const HostFolder&) {}, "CHAT",
       [](Script& s) {
         s.Type("« Le chat » dort bien. «Loup» court £3.").Ext(scan::F3).Ext(scan::CtrlHome);
         Rights(s, 6).Enter();   // chat
         Rights(s, 19).Enter();  // Loup
         Rights(s, 12).Enter().Ext(scan::F3);  // the 3 of £3
       },
       "CHAT.LXX",
       [](const RunResult& r, const HostFolder& folder) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 43), "\" Le chat \" dort bien. \"Loup\" court £3.");
         for (int column : {7, 17, 22, 35}) EXPECT_EQ(after.Fg(column, 6), 6) << column;  // Le dort bien court
         for (int column : {10, 29, 41, 42}) EXPECT_EQ(after.Fg(column, 6), 15) << column;  // chat Loup £3
         const std::string ex = folder.Read("CHAT.LXX");
         EXPECT_NE(ex.find(kPound + "1" + kPound + "1" + kPound + "2\r\n"), std::string::npos);
         EXPECT_NE(ex.find(kPound + "1" + kPound + "1" + kPound + "5\r\n"), std::string::npos);
         EXPECT_NE(ex.find(kPound + "1" + kPound + "1" + kPound + "7\r\n"), std::string::npos);
       }},
      {"1: a character with no stand-in is refused with the bell", [](const HostFolder&) {}, "SIGNES",
       [](Script& s) { s.Type("a#b[c]d╔e*f"); }, "SIGNES",
       [](const RunResult& r, const HostFolder&) {
         EXPECT_EQ(r.marks.at("after").Cells(6, 5, 10), "abcdef");
         EXPECT_EQ(r.bells, 5);
       }},
      {"1: characters a terminal sends that code page 437 lacks give their stand-in or the bell",
       [](const HostFolder&) {}, "COEUR",
       [](Script& s) {
         s.FromTerminal("C\xc5\x93ur \xc3\x80 l\xe2\x80\x99\xc3\x89t\xc3\xa9\xe2\x80\xa6 \xe2\x80\x93 "
                        "\xe2\x80\x9coui\xe2\x80\x9d\xe2\x82\xac ");  // Cœur À l’Été… – “oui”€
         s.FromTerminal("\x1b[200~\xc2\xab\xc5\x92uvre\xc2\xbb \xc2\xa4\xe2\x82\xac\xe2\x89\xa0.\x1b[201~");  // «Œuvre» ¤€≠.
       },
       "COEUR",
       [](const RunResult& r, const HostFolder&) {
         EXPECT_EQ(r.marks.at("after").Cells(6, 5, 40), "Coeur A l'Eté... - \"oui\" \"OEuvre\" .♦");
         EXPECT_EQ(r.bells, 2);  // the euro typed; the paste once for its three
       }},
      {"2: typing past the 150th line is refused, nothing typed is cut", [](const HostFolder&) {}, "LONG",
       [](Script& s) {
         for (int i = 1; i <= 160; ++i) s.Type("L" + std::to_string(i)).Enter();
         s.Ext(scan::CtrlEnd);
       },
       "LONG",
       [](const RunResult& r, const HostFolder&) {
         // Every Enter from the 150th on rang; what was typed after it went
         // on the last line, and is there after opening again.
         EXPECT_EQ(r.bells, 11);
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 6), "L1");
         EXPECT_NE(r.marks.at("menu").Row(1).find("<F2>"), std::string::npos);
       }},
      {"2: a page past the tenth is refused", [](const HostFolder&) {}, "PAGES",
       [](Script& s) {
         // A page's text ended by Enter, then the page break: the form a
         // loaded page takes (the file keeps no difference between the two).
         for (int i = 1; i <= 12; ++i) s.Type("P" + std::to_string(i)).Enter().Enter(kShiftLeft).Ext(scan::Right);
       },
       "PAGES",
       [](const RunResult& r, const HostFolder& folder) {
         EXPECT_EQ(r.bells, 3);
         // Ten pages of 15 lines, the last one holding what followed.
         ASSERT_EQ(folder.Names(), (std::vector<std::string>{"PAGES.LXO"}));
         int lines = 0;
         for (char ch : folder.Read("PAGES.LXO")) lines += ch == '\n';
         EXPECT_LE(lines, 150);
         EXPECT_GT(lines, 135);
       }},
      {"3: lines wider than the editor, cut again, are saved with the exercise",
       [](const HostFolder& folder) {
         std::string words;
         // 96 characters: mot14, marked, stands beyond the editor's 70 columns.
         for (int i = 1; i <= 16; ++i) words += "mot" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ";
         folder.Write("LARGE.LXO", StoredLine("LARGE.LXO" + words, "LARGE.LXO"));
         folder.Write("LARGE.LXX", "LARGE.LXO\r\n" + kPound + "1" + kPound + "1" + kPound + "14\r\n");
       },
       "LARGE.LXX",
       [](Script& s) { s.Ext(scan::F3).Ext(scan::CtrlHome).Enter().Ext(scan::F3); },  // mot01 too
       "LARGE.LXX",
       [](const RunResult& r, const HostFolder& folder) {
         EXPECT_NE(r.marks.at("menu").Row(1).find("<F2>"), std::string::npos);
         // Written again in the editor's lines: the first ends before column 70.
         EXPECT_LE(folder.Read("LARGE.LXO").find("\r\n"), 9u + 70u);
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Fg(5, 6), 15);   // mot01
         EXPECT_EQ(after.Fg(11, 6), 6);   // mot02
       }},
      {"1: a loaded line of 252 bytes, 72 words and a word of 30 letters, reaches the editor whole",
       [](const HostFolder& folder) {
         folder.Write("LONG.LXO", StoredLine("LONG.LXO" + Repeat("le ", 70) + std::string(30, 'W') + " fin", "LONG.LXO"));
         folder.Write("LONG.LXX", "LONG.LXO\r\n" + kPound + "1" + kPound + "1" + kPound + "72\r\n");
       },
       "LONG.LXX", [](Script&) {}, "LONG.LXX",
       [](const RunResult& r, const HostFolder& folder) {
         // Cut again to the editor's lines, so changed and saved so.
         EXPECT_NE(r.marks.at("menu").Row(1).find("<F2>"), std::string::npos);
         EXPECT_LE(folder.Read("LONG.LXO").find("\r\n"), 8u + 70u);
         // The 70th "le", the long word and the last word, marked.
         const Screenshot& after = r.marks.at("after");
         std::string text;
         for (int row = 6; row <= 20; ++row) text += after.Cells(row, 5, 74);
         int le = 0;
         for (std::size_t at = text.find("le "); at != std::string::npos; at = text.find("le ", at + 1)) ++le;
         EXPECT_EQ(le, 70) << after.Text();
         const std::size_t fin = text.find(std::string(30, 'W') + " fin");
         ASSERT_NE(fin, std::string::npos) << after.Text();
         const int column = 5 + static_cast<int>(fin % 70), row = 6 + static_cast<int>(fin / 70);
         EXPECT_EQ(after.Fg(column, row), 6);       // the long word
         EXPECT_EQ(after.Fg(column + 31, row), 15);  // fin
       }},
      {"4: a word longer than a line keeps its letters together", [](const HostFolder&) {}, "MOT",
       [](Script& s) { s.Type(Repeat("abcde", 15) + " fin"); }, "MOT",
       [](const RunResult& r, const HostFolder&) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 74), Repeat("abcde", 14));
         EXPECT_EQ(after.Cells(7, 5, 13), "abcde fin");
       }},
      {"5 (issue 21, 3): a run of 80 blanks is one line of blanks, not many empty lines",
       [](const HostFolder&) {}, "BLANCS",
       [](Script& s) { s.Type("debut" + std::string(80, ' ') + "fin et la suite"); }, "BLANCS",
       [](const RunResult& r, const HostFolder&) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 74), "debut" + std::string(65, ' '));
         EXPECT_EQ(after.Cells(7, 5, 74), std::string(70, ' '));
         EXPECT_EQ(after.Cells(8, 5, 29), std::string(9, ' ') + "fin et la suite♦");
       }},
      {"5 (issue 21, 3): blanks that begin a line before a word longer than the line",
       [](const HostFolder&) {}, "LONGS",
       [](Script& s) { s.Type(std::string(70, 'a') + " " + std::string(71, 'b') + " fin"); }, "LONGS",
       [](const RunResult& r, const HostFolder& folder) {
         // The file holds the lines the screen showed.
         EXPECT_EQ(TextFileLines(folder, "LONGS.LXO"),
                   (std::vector<std::string>{std::string(70, 'a'), " " + std::string(69, 'b'), "bb fin"}));
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 74), std::string(70, 'a'));
         EXPECT_EQ(after.Cells(7, 5, 74), " " + std::string(69, 'b'));
         EXPECT_EQ(after.Cells(8, 5, 11), "bb fin♦");
       }},
      {"5 (issue 21, 4): a wrap before a run of 12 blanks stays a wrap", [](const HostFolder&) {}, "RETRAIT",
       [](Script& s) { s.Type(std::string(60, 'a') + std::string(12, ' ') + "suite du texte"); }, "RETRAIT",
       [](const RunResult& r, const HostFolder&) {
         EXPECT_EQ(r.marks.at("after").Cells(6, 5, 74), std::string(60, 'a') + std::string(10, ' '));
       }},
      {"5 (issue 21, 5): a paragraph end before a first word that fills the line's 70th column",
       [](const HostFolder&) {}, "FINS",
       [](Script& s) {
         s.Type(std::string(30, 'b') + " " + std::string(34, 'c')).Enter().Type("mots et encore").Enter();
         s.Type(std::string(69, 'd')).Enter().Type("x y").Enter();
         s.Enter().Type(std::string(75, 'e'));
       },
       "FINS",
       [](const RunResult& r, const HostFolder&) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 70, 70), "¶");
         EXPECT_EQ(after.Cells(8, 74, 74), "¶");
         EXPECT_EQ(after.Cells(10, 5, 5), "¶");
         EXPECT_EQ(after.Cells(11, 5, 74), std::string(70, 'e'));
       }},
      {"5 (issue 21, 6): empty paragraphs typed at the end stay", [](const HostFolder&) {}, "VIDES",
       [](Script& s) { s.Type("un deux trois").Enter().Enter(); }, "VIDES",
       [](const RunResult& r, const HostFolder& folder) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 18), "un deux trois¶");
         EXPECT_EQ(after.Cells(7, 5, 5), "¶");
         EXPECT_EQ(after.Cells(8, 5, 5), "♦");
         int lines = 0;
         for (char ch : folder.Read("VIDES.LXO")) lines += ch == '\n';
         EXPECT_EQ(lines, 3);
       }},
      {"5 (issue 21, 6): empty paragraphs that end the text on a page's last line stay",
       [](const HostFolder&) {}, "QUINZE",
       [](Script& s) {
         for (int i = 1; i <= 13; ++i) s.Type("l" + std::to_string(i)).Enter();
         s.Enter();
       },
       "QUINZE",
       [](const RunResult& r, const HostFolder&) {
         EXPECT_EQ(r.marks.at("after end").Cells(19, 5, 5), "¶");
         EXPECT_EQ(r.marks.at("after end").Cells(20, 5, 5), "♦");
       }},
      {"5 (issue 21, 7): a blank in the 70th column before Enter is a wrap, then an empty paragraph",
       [](const HostFolder&) {}, "COLONNE",
       [](Script& s) { s.Type(std::string(30, 'a') + " " + std::string(38, 'b') + " ").Enter().Type("suite"); },
       "COLONNE",
       [](const RunResult& r, const HostFolder&) {
         const Screenshot& after = r.marks.at("after");
         EXPECT_EQ(after.Cells(6, 5, 74), std::string(30, 'a') + " " + std::string(38, 'b') + " ");
         EXPECT_EQ(after.Cells(7, 5, 5), "¶");
         EXPECT_EQ(after.Cells(8, 5, 10), "suite♦");
       }},
      {"5: the same blank before Enter, then a page break that ends the text: the empty page is "
       "dropped, the empty line after the blank that keeps it is not (fuzz input)",
       [](const HostFolder&) {}, "FINPAGE",
       [](Script& s) {
         // Left and shown again as the store gives it back, the blank is still there.
         s.Type(std::string(69, 'w') + " ").Enter().Enter(kShiftLeft).Esc().Ext(scan::F3);
       },
       "FINPAGE",
       [](const RunResult& r, const HostFolder& folder) {
         for (const char* view : {"before end", "after end"}) {
           EXPECT_EQ(r.marks.at(view).Cells(6, 5, 74), std::string(69, 'w') + " ") << view;
           EXPECT_EQ(r.marks.at(view).Cells(7, 5, 5), "♦") << view;
         }
         EXPECT_EQ(TextFileLines(folder, "FINPAGE.LXO"),
                   (std::vector<std::string>{std::string(69, 'w'), ""}));
       }},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    c.files(folder);
    RunResult r = ExpectReopenedAsShown(folder, c.open, c.edit, c.reopen, c.fault);
    if (!r.marks.count("after")) continue;
    c.check(r, folder);
  }
}

// A change refused for taking the text past 150 lines leaves no warning
// that the text does not fit: it still does.
TEST(SavedAsShown, ARefusedLineLeavesNoWarning) {
  HostFolder folder;
  Script s = Started();
  s.Type("PLEIN").Enter().Type("O");
  for (int i = 1; i <= 151; ++i) s.Type("L" + std::to_string(i)).Enter();
  s.Mark("refused").Esc().Esc().Type("N").Esc().Esc().Esc();
  RunResult r = RunProgram(s, folder);
  ASSERT_TRUE(r.marks.count("refused"));
  EXPECT_EQ(r.bells, 2);  // the 150th and the 151st Enter
  EXPECT_EQ(r.marks.at("refused").Row(25).find("TROP LONG"), std::string::npos)
      << r.marks.at("refused").Row(25);
}

// A loaded text of 150 lines is full: Enter at its top rings the bell and
// changes nothing, so there is nothing to save.
TEST(SavedAsShown, EnterAtTheTopOfAFullTextIsRefused) {
  HostFolder folder;
  std::string file;
  for (int i = 1; i <= 150; ++i)
    file += StoredLine((i == 1 ? "PLEIN.LXO" : "") + std::string("ligne ") + std::to_string(i), "PLEIN.LXO");
  folder.Write("PLEIN.LXO", file);
  Script s = Started();
  s.Type("PLEIN.LXO").Enter().Enter().Enter(kShiftLeft).Esc().Mark("menu").Esc().Esc();
  RunResult r = RunProgram(s, folder);
  EXPECT_EQ(r.bells, 2);
  EXPECT_EQ(r.marks.at("menu").Row(1).find("<F2>"), std::string::npos);
}

// Letters typed at the end of the 150th line of a full text: taken while
// the line holds them, then refused with the bell, one each, once the last
// word would have to go to a line of its own. The letters before that are
// not measured against the store (the line is short); the last ones are.
TEST(SavedAsShown, LettersAtTheEndOfAFullTextStopWhereTheLineWouldWrap) {
  HostFolder folder;
  std::string file, last;
  for (int i = 1; i <= 150; ++i) {
    std::string line = "ligne " + std::to_string(i);
    if (i == 150)
      while (line.size() < 60) line += " mot";
    file += StoredLine((i == 1 ? "PLEIN.LXO" : "") + line, "PLEIN.LXO");
    last = line;
  }
  folder.Write("PLEIN.LXO", file);
  Script s = Started();
  s.Type("PLEIN.LXO").Enter().Ext(scan::CtrlEnd).Type(std::string(20, 'x')).Mark("typed");
  s.Esc().Esc().Type("N").Esc().Esc().Esc();
  RunResult r = RunProgram(s, folder);
  ASSERT_TRUE(r.marks.count("typed"));
  // The store's line holds 69 characters (its paragraph end the 70th); the
  // window shows the text's end mark after them, and so the last word on a
  // row of its own.
  const Screenshot& typed = r.marks.at("typed");
  const std::string shown = typed.Cells(19, 5, 74) + typed.Cells(20, 5, 74);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 'x'), 8) << shown;
  EXPECT_NE(shown.find(last.substr(0, last.size() - 4)), std::string::npos) << shown;
  EXPECT_EQ(r.bells, 12);
}

// A word longer than a line, loaded, edited and saved again and again: the
// file stays the same.
TEST(SavedAsShown, ALongWordSavedAgainAndAgainDoesNotDrift) {
  HostFolder folder;
  const std::string word = Repeat("abcdefghij", 8);  // 80 letters
  folder.Write("MOT.LXO", StoredLine("MOT.LXO" + word.substr(0, 70), "MOT.LXO") +
                              StoredLine(word.substr(70) + " fin", "MOT.LXO"));
  const std::string first = folder.Read("MOT.LXO");
  for (int round = 0; round < 3; ++round) {
    Script s = Started();
    // A change that changes nothing, so that F2 writes the text.
    s.Type("MOT.LXO").Enter().Ext(scan::CtrlEnd).Type("x").Key(8).Esc().Ext(scan::F2).Enter().Esc().Esc();
    RunProgram(s, folder);
    EXPECT_EQ(folder.Read("MOT.LXO"), first) << "round " << round;
  }
}

}  // namespace

namespace {

// A loaded text too long for 150 lines of the editor's 70 columns (lines of
// 100 characters): Esc rings and puts the cursor on the first character
// beyond the 150th line; a second Esc leaves, and nothing of the text is
// lost.
TEST(SavedAsShown, ATextTooLongForTheEditorTakesASecondEsc) {
  HostFolder folder;
  std::string file;
  for (int i = 1; i <= 150; ++i) {
    std::string line = "l" + std::to_string(1000 + i);
    while (line.size() < 95) line += " mot";
    file += StoredLine((i == 1 ? "TROP.LXO" : "") + line, "TROP.LXO");
  }
  folder.Write("TROP.LXO", file);
  Script s = Started();
  s.Type("TROP.LXO").Enter().Esc().Mark("refused").Esc().Mark("menu");
  s.Ext(scan::F2).Enter().Esc().Type("TROP.LXO").Enter().Ext(scan::CtrlEnd).Mark("end").Esc().Esc().Esc().Esc();
  RunResult r = RunProgram(s, folder);
  ASSERT_TRUE(r.marks.count("refused") && r.marks.count("menu"));
  EXPECT_EQ(r.bells, 2);  // and again when it is opened again
  // Still in the editor, its view moved down to where the text stops
  // fitting: far into the text, on page 10's lines.
  const Screenshot& refused = r.marks.at("refused");
  EXPECT_NE(refused.Row(1).find("<F3> EXERCICE"), std::string::npos);
  EXPECT_EQ(refused.Row(25).substr(39, 41), "   TEXTE TROP LONG : 150 LIGNES AU PLUS  ");
  EXPECT_EQ(refused.Row(6).find("l1001"), std::string::npos);
  // Left with the second Esc: the menu; saved and opened again, the text
  // is whole to its last line.
  EXPECT_NE(r.marks.at("menu").Row(1).find("<F3> MODIFIER"), std::string::npos);
  EXPECT_NE(r.marks.at("end").Text().find("l1150 mot"), std::string::npos);
}

// The same text left with a second Esc and saved: its lines are repacked up
// to the store's 255 columns, and the first leaves room for the name written
// in front of it. Nothing of the text is cut: every word is in the file, in
// order, and the first line reads back with its name.
TEST(SavedAsShown, ATextTooLongForTheEditorIsSavedWhole) {
  HostFolder folder;
  std::string file, words;
  for (int i = 1; i <= 150; ++i) {
    std::string line = "w" + std::to_string(100 + i);
    while (line.size() < 100u + i % 20) line += " mange";
    words += line + " ";
    file += StoredLine((i == 1 ? "TROP.LXO" : "") + line, "TROP.LXO");
  }
  folder.Write("TROP.LXO", file);
  Script s = Started();
  s.Type("TROP.LXO").Enter().Esc().Esc().Ext(scan::F2).Enter().Esc().Esc();
  RunProgram(s, folder);
  std::string saved;
  for (const std::string& line : TextFileLines(folder, "TROP.LXO")) saved += line + " ";
  const auto differ = std::mismatch(saved.begin(), saved.end(), words.begin(), words.end());
  EXPECT_TRUE(saved == words) << "from " << words.substr(static_cast<std::size_t>(differ.second - words.begin()), 20);
}

// A long new name: the question keeps to its row (the screen does not scroll
// up) and shows the name's end with its extension; the text is made, shown
// and saved under the 8.3 form of that name, which the open dialog lists.
TEST(SavedAsShown, ALongNewNameIsAskedOnItsRowAndSavedInItsShortForm) {
  const struct {
    std::string typed, shown, file;
  } cases[] = {
      {"LECTUREDESLECTURESETDESLESCE", "LECTUREDESLECTURESETDESLESCE.LXO", "LECTURED.LXO"},
      {"UNNOMDETEXTE" + std::string(38, 'X'), "...TEXTE" + std::string(38, 'X') + ".LXO", "UNNOMDET.LXO"},
      {std::string(63, 'Y'), "..." + std::string(43, 'Y') + ".LXO", "YYYYYYYY.LXO"},
      {"COURT", "COURT.LXO", "COURT.LXO"},
  };
  for (const auto& c : cases) {
    HostFolder folder;
    Script s = Started();
    s.Type(c.typed).Enter().Mark("asked").Key('O').Type("un mot").Mark("editor").Esc();
    s.Ext(scan::F2).Enter().Esc().Esc();
    RunResult r = RunProgram(s, folder);
    ASSERT_TRUE(r.marks.count("asked")) << c.typed;
    const Screenshot& asked = r.marks.at("asked");
    EXPECT_EQ(asked.Row(25), " Créer nouveau texte : " + c.shown + " O/N ?" + std::string(80 - 29 - c.shown.size(), ' '))
        << c.typed;
    EXPECT_EQ(asked.Row(1).substr(0, 9), " LACUNIER") << c.typed;
    EXPECT_NE(r.marks.at("editor").Row(2).find(c.file), std::string::npos) << r.marks.at("editor").Row(2);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file}) << c.typed;
  }
}

}  // namespace
