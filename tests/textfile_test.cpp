// The text file: scrambling, the writer, the line reader and its filter, the
// tokens and the page reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/cp437.h"
#include "docfiles.h"
#include "documents/document.h"

using docfiles::DriveTest;
using docfiles::LoadDocument;
using docfiles::SetLine;

namespace {

// A page grid of the tests' own, zero from the start like the loader's.
constinit PageGridRecord Grid;

TEST(Scramble, WorkedExampleOfAThreeCharacterKey) {
  const std::string key = "ABC";  // 65 66 67
  Str255 s = Scramble("abc", key);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s.byte(0), (97 + 65 + 3) % 256);
  EXPECT_EQ(s.byte(1), (98 + 66 + 3) % 256);
  EXPECT_EQ(s[2], 'i');  // the key length stands in at position 3: 99 + 3 + 3
  Unscramble(s, key);
  EXPECT_EQ(s, "abc");
}

TEST(Scramble, AByteThatWouldBeCrIsStoredAsTheKeyByte) {
  // "XY": odd positions take 'X' (88). a-circumflex (131) + 88 + 50 = 269 = 13.
  std::string text = "\x83" + std::string(49, 'a');
  Str255 s = Scramble(text, "XY");
  EXPECT_EQ(s.byte(0), 88);
  EXPECT_EQ(s.find('\r'), std::string_view::npos);
  Unscramble(s, "XY");
  EXPECT_EQ(s.view(), text);
}

TEST(Scramble, KeyLongerThanTheTextAndKeysOfEveryLength) {
  for (std::size_t m : {1u, 9u, 12u, 80u, 255u}) {
    std::string key;
    for (std::size_t i = 0; i < m; ++i) key += static_cast<char>('A' + i % 26);
    std::string text = Cp437("Le corbeau, sur un arbre perché, tenait en son bec un fromage.");
    Str255 s = Scramble(text, key);
    EXPECT_NE(s.view(), text) << m;
    Unscramble(s, key);
    EXPECT_EQ(s.view(), text) << m;
  }
}

// Every character a read line keeps, at every length the writer produces
// (70 characters, 82 with the 12-character name in front), comes back, and
// no stored byte is a CR. A line that needed padding comes back with
// trailing blanks only.
TEST(EncodeTextLine, EveryKeptCharacterAtEveryWriterLengthRoundTrips) {
  ASSERT_EQ(TextFileChars.size(), 104u);
  int padded = 0;
  for (const std::string key : {"FABLE.LXO", "ABCDEFGH.LXD", "X.LXO"}) {
    for (std::size_t n = 1; n <= 82; ++n) {
      for (char c : TextFileChars) {
        std::string text(n, c);
        text[0] = 'a';  // the character at every other position, after another
        Str255 stored = EncodeTextLine(text, key);
        ASSERT_EQ(stored.find('\r'), std::string_view::npos) << key << " " << n << " " << int(c);
        Unscramble(stored, key);
        ASSERT_TRUE(stored.starts_with(text)) << key << " " << n << " " << int(c & 0xFF);
        std::string_view tail = stored.substr(n);
        EXPECT_EQ(tail.find_first_not_of(' '), std::string_view::npos);
        if (!tail.empty()) ++padded;
      }
    }
  }
  // Only the sharp s at 31 characters collides (once per key).
  EXPECT_EQ(padded, 3);
}

TEST(EncodeTextLine, SharpSInALineOfThirtyOneIsPaddedUntilItReadsBack) {
  std::string text = "FABLE.LXO" + std::string(22, '\xE1');
  ASSERT_EQ(text.size(), 31u);
  Str255 plain = Scramble(text, "FABLE.LXO");
  Unscramble(plain, "FABLE.LXO");
  EXPECT_NE(plain.view(), text);  // the format alone cannot carry it
  Str255 stored = EncodeTextLine(text, "FABLE.LXO");
  EXPECT_EQ(stored.size(), 32u);
  Unscramble(stored, "FABLE.LXO");
  EXPECT_EQ(stored.view(), text + " ");
}

TEST(TextFileChars, TheKeptSetAndNothingElse) {
  std::string kept;
  for (int b = 0; b < 256; ++b)
    if (IsTextFileChar(static_cast<char>(b))) kept += static_cast<char>(b);
  EXPECT_EQ(kept.size(), 104u);
  for (std::string_view c : {"é", "à", "ç", "ù", "ß", "£", "¿", "¡", "Ñ", "ü", "Ä"})
    EXPECT_TRUE(IsTextFileChar(Cp437(c)[0])) << c;
  for (std::string_view c : {"#", "*", "/", "<", ">", "=", "@", "[", "]", "É", "═", "«"})
    EXPECT_FALSE(IsTextFileChar(Cp437(c)[0])) << c;
  for (char c : {'\x0C', '\x14', '\x04', '\0', '\t', '&', '_'}) EXPECT_FALSE(IsTextFileChar(c));
}

TEST(NextToken, TokensAlternateBetweenSeparatorRunsAndWords) {
  Str255 line = std::string_view(Cp437("\"Où ?\" dit-il, l'âne... ¿sí¡"));
  std::vector<std::string> tokens;
  while (!line.empty()) {
    Str255 token;
    NextToken(line, token);
    ASSERT_FALSE(token.empty());
    tokens.push_back(Cp437ToUtf8(token.view()));
  }
  std::vector<std::string> want = {"\"", "Où", " ?\" ", "dit", "-", "il", ", ", "l",
                                   "'", "âne", "... ¿", "sí", "¡"};
  EXPECT_EQ(tokens, want);
}

// ---- The writer and the reader -----------------------------------------------

class TextFileTest : public DriveTest {
 protected:
  // Writes the lines as the store's lines 1.. into `name` and loads them back.
  docfiles::Loaded SaveAndLoad(const std::vector<std::string>& lines,
                               const std::string& name = "FABLE.LXO") {
    for (std::size_t i = 0; i < lines.size(); ++i) SetLine(static_cast<int>(i) + 1, lines[i]);
    Doc.store.LineCount = static_cast<int>(lines.size());
    docfiles::Loaded doc;
    Run([&] {
      ASSERT_TRUE(WriteTextFile(name, name));
      doc = LoadDocument(name);
    });
    return doc;
  }
};

TEST_F(TextFileTest, GoldenFileOfThreeLines) {
  SetLine(1, "Le chat.");
  SetLine(2, "");
  SetLine(3, Cp437("Où ?"));
  Doc.store.LineCount = 3;
  Run([] { ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO")); });
  EXPECT_EQ(ReadHost("FABLE.LXO"),
            "\x9D\x93\x95\xA9\x9B\x6D\xA9\xC1\x69\xA3\xB7\x73\xC0\xBE\xA0\xD1\x97\r\n"
            "\r\n"
            "\x99\xDC\x66\x8F\r\n");
}

TEST_F(TextFileTest, WrittenPagesReadBackWithTheirEmptyLines) {
  // Page 1: an empty first line, text on lines 2 and 15; page 2: one line at
  // its top, then empty lines only.
  std::vector<std::string> lines(30);
  lines[1] = Cp437("Maître Corbeau, sur un arbre perché,");
  lines[14] = "Tenait en son bec un fromage.";
  lines[15] = Cp437("   « Hé ! bonjour »  #1");
  docfiles::Loaded doc = SaveAndLoad(lines);
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.pages, 2);
  ASSERT_EQ(doc.lines.size(), 30u);
  EXPECT_EQ(doc.lines[0], "");
  EXPECT_EQ(doc.lines[1], Cp437("Maître Corbeau, sur un arbre perché,"));
  EXPECT_EQ(doc.lines[14], "Tenait en son bec un fromage.");
  EXPECT_EQ(doc.lines[15], Cp437("    Hé ! bonjour   1"));  // « » and # dropped
  for (int i = 16; i < 30; ++i) EXPECT_EQ(doc.lines[i], "") << i;
  // The name stands alone on the first line of the file.
  Str255 first = Str255(ReadHost("FABLE.LXO").substr(0, 9));
  Unscramble(first, "FABLE.LXO");
  EXPECT_EQ(first, "FABLE.LXO");
}

TEST_F(TextFileTest, LineFeedAndControlZInsideAScrambledLineReadBackWhole) {
  // On line 2 of 66 characters under FABLE.LXO, e-acute at position 1 is
  // stored as 0x0A and u-grave at position 2 as 0x1A.
  std::string line2 = "\x82\x97";
  for (int i = 0; i < 12; ++i) line2 += " abcd";
  line2 += " abc";
  ASSERT_EQ(line2.size(), 66u);
  Str255 stored = Scramble(line2, "FABLE.LXO");
  ASSERT_EQ(stored[0], '\x0A');
  ASSERT_EQ(stored[1], '\x1A');
  docfiles::Loaded doc = SaveAndLoad({"Titre", line2, "fin"});
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(ReadHost("FABLE.LXO").find("\r\n\x0A\x1A"), 14u);  // after FABLE.LXO and Titre
  EXPECT_EQ(doc.lines[1], line2);
  EXPECT_EQ(doc.lines[2], "fin");
}

TEST_F(TextFileTest, SharpSLineOfThirtyOneBytesReadsBackWhole) {
  // The writer pads such a line with a blank, and pads one more a line that
  // already ends as a padded one would: the reader takes one off. Before,
  // the padding came back, and a text saved and loaded again grew a blank.
  std::string line1(22, '\xE1');  // with FABLE.LXO in front: 31 bytes
  std::string line3;
  for (int i = 0; i < 15; ++i) line3 += "\xE1 ";
  line3 += "a";
  ASSERT_EQ(line3.size(), 31u);
  const std::vector<std::string> lines = {line1, "", line3, line3 + " ", line3 + "  ", line1 + " "};
  docfiles::Loaded doc = SaveAndLoad(lines);
  ASSERT_TRUE(doc.ok);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(doc.lines[i], lines[i]) << i;
}

TEST_F(TextFileTest, FilterDropsBreaksAndCharactersOutsideTheSet) {
  docfiles::Loaded doc = SaveAndLoad(
      {std::string("a\x0C" "b\x14" "c#d*e/f<g>h=i@j[k]l") + Cp437("É╔═«»") + "\x04\x01m"});
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.lines[0], "abcdefghijklm");
}

TEST_F(TextFileTest, FileRenamedAfterItWasWrittenIsRefused) {
  SetLine(1, "Le chat.");
  Doc.store.LineCount = 1;
  Script s;
  s.Type("abc").Enter();
  RunResult r = Run(
      [] {
        ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO"));
        std::filesystem::rename(DriveRoot() + "/FABLE.LXO", DriveRoot() + "/AUTRE.LXO");
        LoadDocument("AUTRE.LXO");
        ADD_FAILURE() << "a refused file must stop the program";
      },
      s);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(TextFileTest, RefusalSaysFichierIncorrectAndWaitsForEnter) {
  SetLine(1, "Le chat.");
  Doc.store.LineCount = 1;
  Script s;
  s.Mark("refused").Type("xy");
  RunResult r = Run(
      [] {
        ASSERT_TRUE(WriteTextFile("AUTRE.LXO", "FABLE.LXO"));  // written under another key
        LoadDocument("AUTRE.LXO");
      },
      s);
  EXPECT_FALSE(r.exited);  // still waiting for Enter; the typed keys are echoed
  EXPECT_TRUE(r.marks["refused"].Text().find("Fichier incorrect") != std::string::npos);
  EXPECT_TRUE(r.screen.Text().find("xy") != std::string::npos);
}

// The loader itself shows nothing, waits for no key and never stops the
// program: it says what went wrong and about which file.
TEST_F(TextFileTest, TheLoaderTellsWhatWentWrongAndShowsNothing) {
  SetLine(1, "Le chat.");
  Doc.store.LineCount = 1;
  std::string exercise = "FABLE.LXO\r\n";
  struct Case {
    const char* name;
    ReadError error;
    const char* about;
  } cases[] = {
      {"AUTRE.LXO", ReadError::WrongFile, "AUTRE.LXO"},  // written under another key
      {"ABSENT.LXO", ReadError::NotFound, "ABSENT.LXX"},  // the last of its variants tried
      {"PERDU.LXX", ReadError::NotFound, "FABLE.LXO"},  // an exercise whose text is not there
  };
  for (const Case& c : cases) {
    docfiles::ResetDocumentState();
    SetLine(1, "Le chat.");
    Doc.store.LineCount = 1;
    LoadResult load;
    RunResult r = Run([&] {
      ASSERT_TRUE(WriteTextFile("AUTRE.LXO", "FABLE.LXO"));
      WriteHost("PERDU.LXX", exercise);
      Doc.openName = c.name;
      Doc.store.LineCount = 0;
      load = ReadDocumentPages();
    });
    EXPECT_FALSE(load.ok()) << c.name;
    EXPECT_FALSE(load.records) << c.name;
    EXPECT_EQ(load.failure.error, c.error) << c.name;
    EXPECT_EQ(load.failure.name, c.about) << c.name;
    EXPECT_FALSE(r.exited) << c.name;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.screen.Row(row), std::string(80, ' ')) << c.name << " " << row;
  }
}

TEST_F(TextFileTest, BinaryAndEmptyFilesAsTexts) {
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  WriteHost("BIN.LXO", binary);
  WriteHost("VIDE.LXO", "");
  WriteHost("BLANC.LXO", "\r\nabc\r\n");
  RunResult bin = Run([] { LoadDocument("BIN.LXO"); }, Script().Enter());
  EXPECT_TRUE(bin.exited);  // "Fichier incorrect", then Enter
  RunResult blank = Run([] { LoadDocument("BLANC.LXO"); }, Script().Enter());
  EXPECT_TRUE(blank.exited);  // an empty first line cannot carry the name
  docfiles::Loaded empty;
  Run([&] { empty = LoadDocument("VIDE.LXO"); });
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.pages, 1);
  EXPECT_EQ(empty.lines, std::vector<std::string>(15));
}

TEST_F(TextFileTest, UnreadableFileIsReportedAndTheDocumentAbandoned) {
  if (!MakeUnreadable("BAD.LXO")) GTEST_SKIP() << "no unreadable file on this host";
  docfiles::Loaded doc;
  doc.ok = true;
  RunResult r = Run([&] { doc = LoadDocument("BAD.LXO"); }, Script().Mark("shown").Key('x'));
  EXPECT_FALSE(doc.ok);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.marks["shown"].Cells(14, 24, 52), "FICHIER \"BAD.LXO\" ILLISIBLE. ");
  r = Run([&] { LoadDocument("BAD.LXO"); }, Script().Esc());
  EXPECT_TRUE(r.exited);
}

TEST_F(TextFileTest, OverLongLineIsCutAtTwoHundredFiftyFiveBytesAndTheNextLineFollows) {
  std::string file = Scramble("FABLE.LXO", "FABLE.LXO").str() + "\r\n" +
                     std::string(300, '\x41') + "\r\n" + Scramble("suite", "FABLE.LXO").str() + "\r\n";
  WriteHost("FABLE.LXO", file);
  docfiles::Loaded doc;
  Run([&] { doc = LoadDocument("FABLE.LXO"); });
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.lines[2], "suite");
}

// ---- Pages --------------------------------------------------------------------

class PagesTest : public TextFileTest {
 protected:
  // A text of `lines` lines, line i holding "p<page>l<line>" where given.
  void WriteNumbered(int lines, int emptyFrom = 1000) {
    for (int i = 1; i <= lines; ++i)
      SetLine(i, i >= emptyFrom ? std::string()
                                : "p" + std::to_string((i - 1) / 15 + 1) + "l" + std::to_string((i - 1) % 15 + 1));
    Doc.store.LineCount = lines;
    Run([] { ASSERT_TRUE(WriteTextFile("PAGES.LXO", "PAGES.LXO")); });
  }
  docfiles::Loaded Load() {
    docfiles::Loaded doc;
    Run([&] { doc = LoadDocument("PAGES.LXO"); });
    return doc;
  }
};

TEST_F(PagesTest, LastPageFollowsTheLastLineWithText) {
  struct Case {
    int lines, emptyFrom, pages;
  } cases[] = {
      {15, 1000, 1},  // exactly one page
      {16, 1000, 2},  // one line on page 2
      {45, 31, 2},    // a page followed only by empty lines
      {45, 44, 3},    // text on line 13 of page 3
      {7, 1000, 1},
  };
  for (const Case& c : cases) {
    docfiles::ResetDocumentState();
    WriteNumbered(c.lines, c.emptyFrom);
    docfiles::Loaded doc = Load();
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(doc.pages, c.pages) << c.lines << " " << c.emptyFrom;
    EXPECT_EQ(doc.lines[(c.pages - 1) * 15], "p" + std::to_string(c.pages) + "l1");
  }
}

TEST_F(PagesTest, TheTenthPageIsTheLast) {
  WriteNumbered(150);
  // Twelve pages in the file: lines after the tenth page are ignored.
  std::string file = ReadHost("PAGES.LXO");
  for (int i = 151; i <= 180; ++i) file += Scramble("p11", "PAGES.LXO").str() + "\r\n";
  WriteHost("PAGES.LXO", file);
  docfiles::Loaded doc = Load();
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.pages, 10);
  ASSERT_EQ(doc.lines.size(), 150u);
  EXPECT_EQ(doc.lines[149], "p10l15");
  EXPECT_EQ(doc.lines[135], "p10l1");
}

TEST_F(PagesTest, ALineLoadsWholeUpToTheFilesLongestLine) {
  // Every bound a line of the file can reach, written as any program may
  // have written it: the line reaches the store whole, as many tokens and as
  // long a word as it has.
  auto upTo = [](std::string_view piece, std::size_t length) {
    std::string s;
    while (s.size() < length) s += piece;
    return s.substr(0, length);
  };
  struct Bound {
    const char* what;
    std::string line;
    int tokens;
  } bounds[] = {
      {"the first line, 255 bytes with the name", upTo("mot ", 245) + "z", 123},
      {"100 characters", upTo("ab ", 100), 67},
      {"101 characters", upTo("ab ", 101), 67},
      {"255 characters", upTo("chat ", 255), 102},
      {"255 one-letter words and commas", upTo("a,", 255), 255},
      {"37 tokens", upTo("w ", 36) + "w", 37},
      {"a word of 26 letters", std::string(26, 'L') + " fin", 3},
      {"a word of 255 letters", std::string(255, 'W'), 1},
      {"255 separators", upTo(" -", 255), 1},
  };
  std::string file;
  for (const Bound& b : bounds)
    file += Scramble((file.empty() ? "PAGES.LXO" : "") + b.line, "PAGES.LXO").str() + "\r\n";
  WriteHost("PAGES.LXO", file);
  docfiles::Loaded doc = Load();
  ASSERT_TRUE(doc.ok);
  Run([&] {
    Grid.Clear();
    Doc.openName = "PAGES.LXO";
    ASSERT_FALSE(OpenDocumentFile(true).failure);
    ASSERT_EQ(ReadPage(Grid, 1), ReadError::None);
    CloseDocumentFile();
    docfiles::ResetDocumentState();
    Doc.openName = "PAGES.LXO";
    ASSERT_TRUE(LoadDocumentPages());
  });
  for (std::size_t i = 0; i < std::size(bounds); ++i) {
    const Bound& b = bounds[i];
    const int l = static_cast<int>(i) + 1;
    EXPECT_EQ(doc.lines[i], b.line) << b.what;
    EXPECT_EQ(Grid.TokenCount[l], b.tokens) << b.what;
    EXPECT_EQ(Doc.store.Lines[l].view(), b.line) << b.what;
    EXPECT_EQ(Doc.store.Marks[l].size(), b.line.size()) << b.what;
  }
  // The flags follow the first character of each token.
  EXPECT_FALSE(Grid.Tokens[5][255].separator);
  EXPECT_TRUE(Grid.Tokens[5][254].separator);
  EXPECT_TRUE(Grid.Tokens[9][1].separator);
  EXPECT_EQ(Grid.TokenCount[10], 0);
}

TEST_F(PagesTest, EachPageIsReadFromTheStartOfTheFile) {
  WriteNumbered(31);
  Run([] {
    Doc.openName = "PAGES.LXO";
    ASSERT_FALSE(OpenDocumentFile(true).failure);
    ASSERT_EQ(ReadPage(Grid, 3), ReadError::None);
    CloseDocumentFile();
    EXPECT_EQ(Doc.lastPage, 3);
    EXPECT_EQ(Grid.Tokens[1][1].text, "p3l1");
    EXPECT_EQ(Grid.TokenCount[2], 0);
    Grid.Clear();
    ASSERT_FALSE(OpenDocumentFile(false).failure);
    ASSERT_EQ(ReadPage(Grid, 5), ReadError::None);  // beyond the file: an empty last page
    CloseDocumentFile();
    EXPECT_EQ(Doc.lastPage, 5);
    EXPECT_EQ(Grid.TokenCount[1], 0);
  });
}

TEST_F(TextFileTest, WriterRefusesAPathThatCannotBeCreated) {
  SetLine(1, "x");
  Doc.store.LineCount = 1;
  bool written = true;
  Run([&] { written = WriteTextFile("NOWHERE\\FABLE.LXO", "FABLE.LXO"); });
  EXPECT_FALSE(written);
}

// The first line goes behind the name: when both do not fit in the 255
// bytes a line holds, the writer refuses rather than cut the text (an old
// file is left as it was).
TEST_F(TextFileTest, AFirstLineThatDoesNotFitBehindTheNameIsRefusedNotCut) {
  WriteHost("FABLE.LXO", "old");
  for (int length : {247, 246}) {
    SetLine(1, std::string(static_cast<std::size_t>(length), 'a'));
    Doc.store.LineCount = 1;
    bool written = false;
    Run([&] { written = WriteTextFile("FABLE.LXO", "FABLE.LXO"); });
    EXPECT_EQ(written, length == 246) << length;
    EXPECT_EQ(ReadHost("FABLE.LXO").size(), length == 246 ? 257u : 3u) << length;
  }
}

}  // namespace
