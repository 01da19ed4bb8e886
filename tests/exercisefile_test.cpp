// The exercise file: records written from the store, the header and its
// rules code, opening a document, and applying the records to the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/mouse.h"
#include "docfiles.h"
#include "documents/document.h"

using docfiles::DriveTest;
using docfiles::LoadDocument;
using docfiles::Loaded;
using docfiles::SetLine;

namespace {

const std::string P = "\x9C";  // the pound sign

using Words = std::vector<std::string>;

class ExerciseFileTest : public DriveTest {
 protected:
  // FABLE.LXO: two pages; "chat" on pages 1 and 2.
  void WriteFable() {
    for (int i = 1; i <= 30; ++i) SetLine(i, "");
    SetLine(1, "Le chat dort.");
    SetLine(2, "a");
    SetLine(18, "Le chat, le chien.");
    Doc.store.LineCount = 30;
    Run([] { ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO")); });
    // The store is emptied so that the lines a test sees later can only have come back from the
    // file.
    Doc.store = TextStoreRecord();
  }
  // Loads name under the scripted console. The run's result stays in last_, where a test finds the
  // marked screens and whether the program exited; the next Load overwrites it. The empty default
  // script suits loads that show no message, since a message waits for a key.
  Loaded Load(const std::string& name, const Script& script = Script()) {
    Loaded doc;
    last_ = RunScripted(
        script,
        [&] {
          ResetMouse();
          doc = LoadDocument(name);
        },
        Options());
    return doc;
  }
  RunResult last_;
};

TEST_F(ExerciseFileTest, RecordsOfTheMarkedWordsByPageLineAndWord) {
  for (int i = 1; i <= 30; ++i) SetLine(i, "");
  SetLine(18, "Le chat, le chien.", "   x        x");
  SetLine(1, "un mot au bout", "          x");   // the last word of the line
  SetLine(2, "a", "x");                          // one one-letter word
  // The first x is under the e of "le", the second one column past the end of the line.
  SetLine(3, "le chat", " x     x");             // marks off the first letters count for nothing
  SetLine(4, "(- ... -)", "xxxxxxxxx");          // no word at all
  Doc.store.LineCount = 30;
  Doc.textName = "FABLE.LXO";
  bool written = false;
  Run([&] { written = WriteExerciseFile("FABLE.LXX"); });
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadHost("FABLE.LXX"), "FABLE.LXO\r\n" +
                                       P + "1" + P + "1" + P + "4\r\n" +
                                       P + "1" + P + "2" + P + "1\r\n" +
                                       P + "2" + P + "3" + P + "2\r\n" +
                                       P + "2" + P + "3" + P + "4\r\n");
}

TEST_F(ExerciseFileTest, HeaderCarriesTheRulesCodeWhenTheDocumentHasRules) {
  struct Case {
    bool loaded, attached;
    std::string header;
  } cases[] = {
      {false, false, "FABLE.LXO"},
      {true, false, "FABLE.LXO" + P + "2111451"},
      {false, true, "FABLE.LXO" + P + "2111451"},
  };
  for (const Case& c : cases) {
    // With no lines there are no records, so the file is the header alone.
    Doc.store.LineCount = 0;
    Doc.textName = "FABLE.LXO";
    // The code is set in all three cases, so the header depends on the two flags alone: either one
    // adds the code, and with neither the bare name is written.
    rulesCode = "2111451";
    RulesLoaded = c.loaded;
    RulesAttached = c.attached;
    Run([] { ASSERT_TRUE(WriteExerciseFile("FABLE.LXX")); });
    EXPECT_EQ(ReadHost("FABLE.LXX"), c.header + "\r\n");
  }
}

TEST_F(ExerciseFileTest, SavedMarksComeBackOnTheirWords) {
  for (int i = 1; i <= 30; ++i) SetLine(i, "");
  // In CP437 the î is one byte, so the marks fall at columns 1, 17 and 21: Maître, sur and un.
  SetLine(1, Cp437("Maître Corbeau, sur un arbre perché,"), "x               x   x");
  SetLine(16, "Tenait en son bec un fromage.", "                     x");
  Doc.store.LineCount = 30;
  Doc.textName = "FABLE.LXO";
  Doc.rules = RulesRecord{true, true, true, true, 4, 1, 6};
  // Turns the record into the code that the header carries; RulesAttached is what makes the writer
  // include it.
  FormatRulesCode(Doc.rules);
  RulesAttached = true;
  Run([] {
    ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO"));
    ASSERT_TRUE(WriteExerciseFile("FABLE.LXX"));
  });
  docfiles::ResetDocumentState();
  // Typed in lower case, the name must still end up as FABLE.LXX in the document state.
  Loaded doc = Load("fable.lxx");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.selected, (Words{Cp437("1:1:Maître"), "1:1:sur", "1:1:un", "2:1:fromage"}));
  EXPECT_EQ(Doc.exerciseName, "FABLE.LXX");
  EXPECT_EQ(Doc.openName, "FABLE.LXO");
  EXPECT_EQ(rulesCode, "2111451");
  EXPECT_TRUE(RulesLoaded);
}

TEST_F(ExerciseFileTest, HeaderWithoutCodeLeavesTheRulesAsTheyWere) {
  WriteFable();
  WriteHost("FABLE.LXX", "FABLE.LXO\r\n" + P + "2" + P + "3" + P + "2\r\n");
  // Set before the load, so a load that cleared or replaced the code would be noticed. RulesLoaded
  // then tells this leftover code from one read from a header.
  rulesCode = "1220092";
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.selected, (Words{"2:3:chat"}));
  EXPECT_EQ(rulesCode, "1220092");
  EXPECT_FALSE(RulesLoaded);
}

TEST_F(ExerciseFileTest, NoRecordsNoMarks) {
  WriteFable();
  WriteHost("FABLE.LXX", "FABLE.LXO" + P + "1220092\r\n");
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.pages, 2);
  EXPECT_TRUE(doc.selected.empty());
  EXPECT_EQ(rulesCode, "1220092");
  EXPECT_TRUE(RulesLoaded);
}

TEST_F(ExerciseFileTest, WordRecordSelectsEveryEqualTokenOnEveryPage) {
  WriteFable();
  WriteHost("FABLE.LXX", "FABLE.LXO\r\n" + P + "1" + P + "1" + P + "3\r\nchat\r\n");
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.selected, (Words{"1:1:chat", "1:1:dort", "2:3:chat"}));
}

TEST_F(ExerciseFileTest, RecordsThatNoLongerFitSelectNothing) {
  WriteFable();
  std::string records;
  // In turn: a line past the 15 of a page, zeros, word 4 of a three-word line, word 2 of a
  // one-word line, a page past the last, negative numbers, numbers too large for 32 bits, a field
  // short, an empty record, a field too many, a letter, and a blank before a number. The last
  // entry is valid and shows that the bad ones before it do not stop the reading.
  for (std::string r : {"1£16£1", "1£0£1", "1£1£0", "1£1£4", "1£2£2", "3£1£1", "1£2£-1", "-1£1£1",
                        "99999999999£1£1", "1£1£99999999999", "1£2", "", "1£1£1£1", "x£1£1",
                        "1£1£ 2", "2£3£4"})
    records += P + Cp437(r) + "\r\n";
  WriteHost("FABLE.LXX", "FABLE.LXO\r\n" + records);
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.selected, (Words{"2:3:chien"}));  // only the last one fits
}

TEST_F(ExerciseFileTest, LinesAfterTheEightHundredthRecordAreIgnored) {
  WriteFable();
  std::string records;
  // Page 9 does not exist, so these 799 records use up places without selecting anything. That
  // makes dort the last record kept and chat the first one dropped.
  for (int i = 0; i < 799; ++i) records += P + "9" + P + "1" + P + "1\r\n";
  records += "dort\r\nchat\r\n";  // records 800 and 801
  WriteHost("FABLE.LXX", "FABLE.LXO\r\n" + records);
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(Doc.records.RecordCount, 800);
  EXPECT_EQ(doc.selected, (Words{"1:1:dort"}));
}

TEST_F(ExerciseFileTest, OverLongHeaderAndRecordsAreCut) {
  WriteFable();
  // The records have 46 and 30 characters and are cut to 25. The first is then still a word number
  // of twenty digits, so chien is not selected. The tail of a cut line must not become a record of
  // its own, and chat on the next line must still be read.
  WriteHost("FABLE.LXX", "FABLE.LXO" + P + "2111451EXTRA\r\n" + P + "2" + P + "3" + P + "4" +
                             std::string(40, '0') + "\r\n" + std::string(30, 'c') + "\r\nchat\r\n");
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(rulesCode, "2111451");
  EXPECT_EQ(Doc.records.Records[1].size(), 25u);
  EXPECT_EQ(doc.selected, (Words{"1:1:chat", "2:3:chat"}));
}

TEST_F(ExerciseFileTest, ChosenNameTriedWithEThenX) {
  WriteFable();
  WriteHost("FABLE.LXE", "FABLE.LXO\r\nchien\r\n");
  Loaded doc = Load("FABLE.LXD");  // not on disk: FABLE.LXE is
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(Doc.exerciseName, "FABLE.LXE");
  EXPECT_EQ(doc.selected, (Words{"2:3:chien"}));

  // Without this the name and marks of the first load could satisfy the checks of the second.
  docfiles::ResetDocumentState();
  doc = Load("FABLE.LXE");  // chosen as such: read as an exercise too
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(Doc.exerciseName, "FABLE.LXE");
  EXPECT_EQ(doc.selected, (Words{"2:3:chien"}));
}

TEST_F(ExerciseFileTest, TextIsNotAnExerciseAndHasNoMarks) {
  WriteFable();
  // This exercise lies beside the text and would select chat if opening the text also brought it
  // in.
  WriteHost("FABLE.LXX", "FABLE.LXO\r\nchat\r\n");
  Loaded doc = Load("FABLE.LXO");
  ASSERT_TRUE(doc.ok);
  EXPECT_TRUE(doc.selected.empty());
  EXPECT_EQ(Doc.exerciseName, "");
}

TEST_F(ExerciseFileTest, TextOfTheHeaderTriedWithLxoThenLxd) {
  WriteFable();
  // Another origin named the text FABLE.LXD; on disk it is FABLE.LXO.
  WriteHost("FABLE.LXX", "FABLE.LXD\r\nchien\r\n");
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(Doc.openName, "FABLE.LXO");
  EXPECT_EQ(doc.selected, (Words{"2:3:chien"}));

  // And a text saved as .LXD, named with .LXO.
  RenameHost("FABLE.LXO", "CONTE.LXD");
  // The renamed two-page text is replaced by a single line, so chien can only be found on page 1.
  Doc.store.LineCount = 1;
  SetLine(1, "Il chien");
  Run([] { ASSERT_TRUE(WriteTextFile("CONTE.LXD", "CONTE.LXD")); });
  WriteHost("CONTE.LXX", "conte.lxo\r\nchien\r\n");
  doc = Load("CONTE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(Doc.openName, "CONTE.LXD");
  EXPECT_EQ(doc.selected, (Words{"1:1:chien"}));
}

TEST_F(ExerciseFileTest, MissingTextIsReportedUnderTheHeaderName) {
  WriteHost("FABLE.LXX", "ABSENT.LXO\r\nchat\r\n");
  // The mark records the screen while the message waits; the key then ends the wait and the load
  // fails without leaving the program.
  Loaded doc = Load("FABLE.LXX", Script().Mark("shown").Key(' '));
  EXPECT_FALSE(doc.ok);
  EXPECT_FALSE(last_.exited);
  EXPECT_TRUE(last_.marks["shown"].Row(14).find("FICHIER \"ABSENT.LXO\" NON TROUVE. ") != std::string::npos);

  // Esc at the same message exits the program, unlike other keys tried here.
  Load("FABLE.LXX", Script().Esc());
  EXPECT_TRUE(last_.exited);
}

TEST_F(ExerciseFileTest, MissingDocumentIsReportedUnderTheLastNameTried) {
  Loaded doc = Load("FABLE.LXD", Script().Mark("shown").Key('x'));
  EXPECT_FALSE(doc.ok);
  EXPECT_FALSE(last_.exited);
  // LXE and then LXX are tried after the name typed, so the message carries LXX.
  EXPECT_EQ(last_.marks["shown"].Cells(14, 24, 55), "FICHIER \"FABLE.LXX\" NON TROUVE. ");
}

TEST_F(ExerciseFileTest, LaterPagesAreReadFromTheTextWithoutVariants) {
  WriteFable();
  Run([] {
    // FABLE.LXO is on the disk, so a search through the variants would have succeeded. NotFound
    // and the unchanged name show that only the exact name is tried.
    Doc.openName = "FABLE.LXD";
    EXPECT_EQ(OpenDocumentFile(false).failure.error, ReadError::NotFound);
  });
  EXPECT_EQ(Doc.openName, "FABLE.LXD");
}

TEST_F(ExerciseFileTest, MalformedExerciseFilesNeverCrash) {
  WriteFable();
  std::string binary;
  // As 91 is odd, the sequence 7, 98, 189, 24 and so on passes through all 256 byte values before
  // it repeats, and it is the same on each run.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 91 + 7) % 256);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"binary", binary},
      {"header without a name", P + "2111451\r\nchat\r\n"},
      {"empty file", ""},
      {"header of blanks", "         \r\n"},
  };
  for (const Case& c : cases) {
    docfiles::ResetDocumentState();
    WriteHost("BAD.LXX", c.file);
    Loaded doc = Load("BAD.LXX", Script().Key('x'));
    EXPECT_FALSE(doc.ok) << c.name;
    EXPECT_FALSE(last_.exited) << c.name;
    EXPECT_TRUE(last_.screen.Row(14).find("NON TROUVE") != std::string::npos) << c.name;
  }
}

TEST_F(ExerciseFileTest, UnreadableExerciseFileIsReported) {
  if (!MakeUnreadable("BAD.LXX")) GTEST_SKIP() << "no unreadable file on this host";
  Loaded doc = Load("BAD.LXX", Script().Mark("shown").Key('x'));
  EXPECT_FALSE(doc.ok);
  EXPECT_FALSE(last_.exited);
  // The file exists, so the message must differ from the one for a file not found.
  EXPECT_NE(last_.marks["shown"].Row(14).find("FICHIER \"BAD.LXX\" ILLISIBLE."), std::string::npos);
}

TEST_F(ExerciseFileTest, FilesInTheDocumentsFolder) {
  folder_.MakeDirectory("COURS");
  SetLine(1, "Le chat dort.");
  Doc.store.LineCount = 1;
  Run([] { ASSERT_TRUE(WriteTextFile("COURS\\FABLE.LXO", "FABLE.LXO")); });
  WriteHost("COURS/FABLE.LXX", "FABLE.LXO\r\ndort\r\n");
  // Both the exercise name and the text name in its header are bare, and both are looked up under
  // this directory.
  Doc.dir = "C:\\COURS\\";
  Loaded doc = Load("FABLE.LXX");
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.selected, (Words{"1:1:dort"}));
}

TEST_F(ExerciseFileTest, WriterRefusesAPathThatCannotBeCreated) {
  Doc.textName = "FABLE.LXO";
  // Starts as true so that the test fails if the call never sets it.
  bool written = true;
  Run([&] { written = WriteExerciseFile("NOWHERE\\FABLE.LXX"); });
  EXPECT_FALSE(written);
}

TEST(MarkRecord, Format) {
  // The literals are split because a hex escape takes in all the hex digits that follow: "\x9C2"
  // would be read as one longer number.
  EXPECT_EQ(FormatMarkRecord(2, 7, 4), "\x9C" "2\x9C" "7\x9C" "4");
  EXPECT_EQ(FormatMarkRecord(10, 15, 35), "\x9C" "10\x9C" "15\x9C" "35");
}

}  // namespace
