// The committed sample documents are what the program's writers produce, and
// they open as a real exercise.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/cp437.h"
#include "docfiles.h"
#include "tests/examples/make_examples.h"

namespace {

// Binary mode keeps the CR LF pairs as they are on disk. A file that is absent reads as an empty
// string, which then shows up as a difference, since the fresh copy it is compared with has
// already been found not empty.
std::string Committed(const std::string& name) {
  std::ifstream in(std::string(LACUNIER_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExamplesTest : public docfiles::DriveTest {};

TEST_F(ExamplesTest, CommittedFilesAreWhatTheWritersProduce) {
  bool written = false;
  Run([&] { written = WriteExamples(); });
  ASSERT_TRUE(written);
  for (const std::string& name : ExampleFiles()) {
    std::string fresh = ReadHost(name);
    ASSERT_FALSE(fresh.empty()) << name;
    // The comparison sits inside EXPECT_TRUE so that a failure prints the name and the command,
    // not the bytes of both files.
    EXPECT_TRUE(fresh == Committed(name)) << name << " differs: run `ninja -C build examples`";
  }
  EXPECT_EQ(ReadHost("ARTICLES._LX"), "le\r\nla\r\nles\r\nl\r\nun\r\nune\r\ndes\r\ndu\r\n");
  EXPECT_EQ(ReadHost("LACUNEX.CFG"), "2111451\r\n");
}

TEST_F(ExamplesTest, TheExerciseOpensWithItsTwoPagesMarksAndRules) {
  Run([] { ASSERT_TRUE(WriteExamples()); });
  // Cleared so that the checks below see what was read from the files, not what writing them may
  // have left in memory.
  docfiles::ResetDocumentState();
  docfiles::Loaded doc;
  Run([&] { doc = docfiles::LoadDocument("FABLE.LXX"); });
  ASSERT_TRUE(doc.ok);
  EXPECT_EQ(doc.pages, 2);
  EXPECT_EQ(doc.lines[0], "LE CORBEAU ET LE RENARD");
  EXPECT_EQ(doc.lines[2], Cp437("Maître Corbeau, sur un arbre perché,"));
  EXPECT_EQ(doc.lines[19], "Jura, mais un peu tard, qu'on ne l'y prendrait plus.");
  EXPECT_EQ(rulesCode, "2212642");
  EXPECT_TRUE(RulesLoaded);
  EXPECT_EQ(Doc.openName, "FABLE.LXO");
  // Line 3 is Maître Corbeau, sur un arbre perché: all but Corbeau shown.
  std::vector<std::string> line3;
  // A selection reads page:line:word, so dropping the four characters of "1:3:" leaves the word.
  for (const std::string& s : doc.selected)
    if (s.starts_with("1:3:")) line3.push_back(s.substr(4));
  EXPECT_EQ(line3, (std::vector<std::string>{Cp437("Maître"), "sur", "un", "arbre", Cp437("perché")}));
  for (const std::string& s : doc.selected) EXPECT_EQ(s.find("fromage"), std::string::npos);
}

}  // namespace
