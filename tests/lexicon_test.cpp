// Word lists applied in the exercise view, through the "Lexique" dialog on a
// temporary folder as drive C:.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "files/workdir.h"
#include "support/host_folder.h"
#include "tests/docfiles.h"

namespace {

// The marks of the document: marked characters as they stand, every
// unmarked one (blanks included) as "_"; UTF-8. A list marks the letters of
// words only, so the blanks and signs of a phrase stay as they were.
std::string Sheet() {
  std::string bytes;
  for (int i = 0; i < EndMarkPosition(); ++i)
    bytes += Editor.buffer.attributes[i] == Marked ? Editor.buffer.text[i] : '_';
  return Cp437ToUtf8(bytes);
}

struct Applied {
  std::string sheet;        // after the last list
  bool endMarkKept = false;  // the end mark and its two Unmarked bytes
  int windowRight = 0, windowBottom = 0;
  RunResult run;
};

class WordListTest : public ::testing::Test {
 protected:
  // Edits text (UTF-8) in the exercise view with every character marked as
  // initial says, then runs F5 once per name typed in the dialog.
  Applied Apply(std::string_view text, const std::vector<std::string>& typed, bool invert = false,
                char initial = Unmarked) {
    Script script;
    for (const std::string& name : typed) script.Type(name).Enter();
    Applied a;
    RunOptions options;
    options.drive = folder_.path();
    a.run = RunScripted(script, [&] {
      WorkDir.clear();
      Editor.buffer.text.assign(Cp437(text));
      Editor.buffer.attributes.assign(std::string(static_cast<std::size_t>(Editor.buffer.text.length), initial));
      Editor.buffer.cursor = 0;
      Editor.buffer.selectionStart = Editor.buffer.selectionEnd = 0;
      PrepareEditBuffer();
      ResetEditorScreen();
      Editor.modes.exercise = true;
      Editor.modes.inverted = invert;
      for (std::size_t i = 0; i < typed.size(); ++i) MarkFromWordList();
      a.sheet = Sheet();
      const int e = EndMarkPosition();
      a.endMarkKept = Editor.buffer.text.view().substr(static_cast<std::size_t>(e)) == kEndMark &&
                      Editor.buffer.attributes[e] == Unmarked && Editor.buffer.attributes[e + 1] == Unmarked &&
                      Editor.buffer.attributes.length == Editor.buffer.text.length;
      a.windowRight = CurrentWindow().right;
      a.windowBottom = CurrentWindow().bottom;
    }, options);
    return a;
  }
  Applied ApplyList(std::string_view text, std::string_view listBytes, bool invert = false,
                    char initial = Unmarked) {
    folder_.Write("LISTE._LX", listBytes);
    return Apply(text, {"liste._lx"}, invert, initial);
  }

  HostFolder folder_;
};

TEST_F(WordListTest, EntriesMarkWholeWordsOnly) {
  struct Case {
    const char* what;
    std::string list, text, sheet;  // UTF-8; the list is written in code page 437
  };
  const Case cases[] = {
      {"a two-letter entry, lower case and capitalised, not inside words",
       "le\r\n", "Le lion mêle le sel. Elle lit, le¶", "Le___________le________________le_"},
      {"an accented initial gets no capitalised pass",
       "école\r\n", "École et école. Écoles", "_________école________"},
      {"an entry beginning with a capital gets no lower-case pass",
       "Paris\r\n", "Paris, paris", "Paris_______"},
      {"digits and accented letters are part of words",
       "a\r\n", "a 2a aé à a", "a_________a"},
      {"trailing blanks must follow in the text",
       "le \r\n", "le chat, le  chien, le¶", "_________le____________"},
      {"a phrase matches as it stands, punctuation included",
       "il y a\r\nc'est\r\n", "Il y a, il y  a. C'est. il y a", "Il_y_a___________C_est__il_y_a"},
      {"overlapping occurrences are all found",
       "la la\r\n", "la la la lala", "la_la_la_____"},
      {"an apostrophe separates words", "l\r\n", "l'eau L'île lune", "l_____L_________"},
  };
  for (const Case& c : cases) {
    Applied a = ApplyList(c.text, Cp437(c.list));
    EXPECT_EQ(a.sheet, c.sheet) << c.what;
    EXPECT_TRUE(a.endMarkKept) << c.what;
  }
}

TEST_F(WordListTest, OccurrencesAcrossDisplayLineEnds) {
  // The window breaks this text after "dans" (column 70): the phrase runs
  // over two display lines and is still one occurrence.
  std::string text = std::string(60, 'x') + " mot dans la phrase";
  Applied a = ApplyList(text, "dans la phrase\r\n");
  EXPECT_EQ(a.sheet, std::string(65, '_') + "dans_la_phrase");
}

TEST_F(WordListTest, TheEndMarkIsNeverPartOfAnOccurrence) {
  // A blank alone matches between two non-letters: the one after "!" here,
  // and the blank that closes the end mark, which must keep its mark. It
  // holds no word, so nothing is marked.
  Applied a = ApplyList("oui !  non", " \r\n");
  EXPECT_EQ(a.sheet, "__________");
  EXPECT_TRUE(a.endMarkKept);
}

TEST_F(WordListTest, LineEndsOfTheList) {
  // Every way of ending lines gives the same marks, and a line longer than
  // 255 characters is cut without losing the entries after it.
  const std::string text = "Le chat et la souris, un jeu.";
  const std::string marked = "Le______et_la____________jeu_";
  const std::string longLine = std::string(300, 'z');
  struct Case {
    const char* what;
    std::string list;
  };
  const Case cases[] = {
      {"CR LF", "le\r\net\r\nla\r\njeu\r\n"},
      {"LF alone", "le\net\nla\njeu\n"},
      {"CR alone", "le\ret\rla\rjeu"},
      {"mixed, no end after the last", "le\r\net\nla\rjeu"},
      {"LF CR", "le\n\ret\n\rla\n\rjeu\n\r"},
      {"empty lines between", "\n\nle\r\n\r\n\r\net\n\nla\n\r\njeu\n"},
      {"a long LF line first", longLine + "\nle\net\nla\njeu\n"},
      {"a long CR LF line first", longLine + "\r\nle\r\net\r\nla\r\njeu\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyList(text, c.list).sheet, marked) << c.what;
}

TEST_F(WordListTest, ALongLineIsMatchedByItsFirst255Characters) {
  std::string word(255, 'a');
  Applied a = ApplyList(word + " " + word + "a", word + "bbbbb\n");
  EXPECT_EQ(a.sheet, word + std::string(257, '_'));
}

TEST_F(WordListTest, ListsThatMarkNothing) {
  const std::string text = "Le chat et la souris.";
  // Half the text marked already: nothing may move.
  struct Case {
    const char* what;
    std::string list;
  };
  const Case cases[] = {
      {"an empty file", ""},
      {"empty lines only", "\r\n\r\n\r\n"},
      {"LF lines only", "\n\n\n"},
      {"words that do not occur", "chien\r\nLa \r\n"},
      {"binary bytes", std::string("\0\x01\xff\x1a le\0", 8)},
  };
  for (const Case& c : cases) {
    Applied a = ApplyList(text, c.list);
    EXPECT_EQ(a.sheet, std::string(text.size(), '_')) << c.what;
  }
  Applied marked = ApplyList(text, "", false, Marked);
  EXPECT_EQ(marked.sheet, text) << "the marks already there stay";
}

TEST_F(WordListTest, ApplyingAListTwiceChangesNothingMore) {
  folder_.Write("ART._LX", "le\r\nla\r\nle chat\r\n");
  const std::string text = "Le chat et la souris; le chat.";
  Applied once = Apply(text, {"art._lx"});
  Applied twice = Apply(text, {"art._lx", "art._lx"});
  EXPECT_EQ(once.sheet, "Le_chat____la_________le_chat_");
  EXPECT_EQ(twice.sheet, once.sheet);
}

TEST_F(WordListTest, WithTheInvertFlagOnTheWordsBecomeUnmarked) {
  const std::string text = "Le chat et la souris.";
  Applied a = ApplyList(text, "le\r\nla\r\n", true, Marked);
  EXPECT_EQ(a.sheet, "__ chat et __ souris.");
  Applied off = ApplyList(text, "le\r\nla\r\n", false, Marked);
  EXPECT_EQ(off.sheet, text) << "with the flag off they stay marked";
}

TEST_F(WordListTest, ANameTypedWithoutExtensionFindsTheList) {
  folder_.Write("ARTICLES._LX", "le\r\n");
  Applied a = Apply("le loup", {"articles"});
  EXPECT_EQ(a.sheet, "le_____");
}

TEST_F(WordListTest, ANameThatIsNotThereOrACancelledDialogChangesNothing) {
  folder_.Write("ARTICLES._LX", "le\r\n");
  Applied missing = Apply("le loup", {"rien._lx"});
  EXPECT_EQ(missing.sheet, "_______");
  EXPECT_EQ(missing.windowRight, 80);

  Applied cancelled;
  RunOptions options;
  options.drive = folder_.path();
  cancelled.run = RunScripted(Script().Esc(), [&] {
    Editor.buffer.text.assign("le loup");
    Editor.buffer.attributes.assign(std::string(7, Unmarked));
    PrepareEditBuffer();
    ResetEditorScreen();
    Editor.modes.exercise = true;
    Editor.modes.inverted = false;
    MarkFromWordList();
    cancelled.sheet = Sheet();
    cancelled.windowRight = CurrentWindow().right;
    cancelled.windowBottom = CurrentWindow().bottom;
  }, options);
  EXPECT_EQ(cancelled.sheet, "_______");
  // Back in the editor: the whole screen is the window again and the
  // exercise view is drawn over the dialog.
  EXPECT_EQ(cancelled.windowRight, 80);
  EXPECT_EQ(cancelled.windowBottom, 25);
  const Screenshot& s = cancelled.run.screen;
  EXPECT_EQ(s.Cells(25, 1, 27), " <F1> REGLES   <F4> MASQUER");
  EXPECT_EQ(s.Cells(6, 5, 11), "le loup");
  EXPECT_EQ(s.Fg(5, 6), 6) << "unmarked, in brown";
}

TEST_F(WordListTest, TheMarksShowWhenTheEditorIsBack) {
  Applied a = ApplyList("le loup", "loup\r\n");
  const Screenshot& s = a.run.screen;
  EXPECT_EQ(s.Fg(5, 6), 6);
  EXPECT_EQ(s.Fg(8, 6), 15) << "marked, in white";
  EXPECT_EQ(s.Fg(11, 6), 15);
  EXPECT_EQ(s.Bg(8, 6), 1);
}

// ---- In the editor, on the sample fable -------------------------------------------

std::string Committed(const std::string& name) {
  std::ifstream in(std::string(LACUNIER_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line of the text store as the exercise sheet shows it, in UTF-8.
std::string StoreSheet(int line) {
  std::string bytes;
  const std::string_view text = Doc.store.Lines[line].view(), marks = Doc.store.Marks[line].view();
  for (std::size_t i = 0; i < text.size(); ++i) bytes += i < marks.size() && marks[i] == Marked ? text[i] : '_';
  return Cp437ToUtf8(bytes);
}

class SampleListTest : public docfiles::DriveTest {};

TEST_F(SampleListTest, F5WithTheSampleListMarksTheArticlesOfTheSampleFable) {
  WriteHost("FABLE.LXO", Committed("FABLE.LXO"));
  WriteHost("ARTICLES._LX", Committed("ARTICLES._LX"));
  bool textChanged = false, marksChanged = false;
  bool loaded = true;
  Script script;
  script.Ext(scan::F3).Ext(scan::F5).Type("articles").Enter().Mark("back").Esc();
  RunResult run = Run([&] {
    Doc.openName = "FABLE.LXO";
    Doc.store.LineCount = 0;
    loaded = LoadDocumentPages();
    EditTextStore(textChanged, marksChanged, ProgramServices());
  }, script);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(marksChanged);
  EXPECT_FALSE(textChanged);
  // Loading marks the blanks and the punctuation; the list adds its words.
  EXPECT_EQ(StoreSheet(1), "__ _______ __ __ ______") << "capitals are another word";
  EXPECT_EQ(StoreSheet(3), "______ _______, ___ un _____ ______,");
  EXPECT_EQ(StoreSheet(7), "\"__ ! _______, ________ du _______.");
  EXPECT_EQ(StoreSheet(11), "____ ____ le ______ des _____ __ ___ ____.\"");
  EXPECT_EQ(StoreSheet(15), "Le ______ _'__ ______, __ ___ : \"___ ___ ________,");
  // The exercise view is back with the marks in colour: line 3 is on row 8.
  const Screenshot& back = run.marks["back"];
  EXPECT_EQ(back.Cells(8, 5, 40), "Maître Corbeau, sur un arbre perché,");
  EXPECT_EQ(back.Fg(25, 8), 15);
  EXPECT_EQ(back.Fg(5, 8), 6);
}

}  // namespace
