// `lacunier --moodle` and `lacunier --h5p` as a teacher runs them: the sample
// exercise against golden files (reviewed once by eye), what is lost told
// on stderr, an exercise without a gap refused.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "docfiles.h"
#include "documents/document.h"
#include "platforms/platformtest.h"

namespace {

using docfiles::SetLine;
using platformtest::RunCommand;

const std::string kGolden = LACUNIER_SOURCE_DIR "/tests/platforms/golden/";

// code is the exit code, or -1 when the command could not be run or did not end by itself, as
// RunCommand gives it.
struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

class PlatformCommandTest : public docfiles::DriveTest {
 protected:
  // The command runs inside the test's folder, so relative names in args and the files it writes
  // stay there. stderr goes to a file to be checked apart from stdout, and stdin is /dev/null so
  // that nothing can wait for a key. args is not quoted: the shell splits it into separate
  // arguments.
  CommandRun Lacunier(const std::string& args) {
    int status = 0;
    const std::string out = RunCommand("cd '" + folder_.path() + "' && '" LACUNIER_BINARY "' " + args + " 2>'" +
                                           folder_.At(".err") + "' </dev/null",
                                       status);
    return {status, out, folder_.Read(".err")};
  }
  void CopySample() {
    // copy_file without options throws when the target exists, so this can be called only once per
    // folder.
    for (const char* name : {"FABLE.LXO", "FABLE.LXX", "LACUNEX.CFG"})
      std::filesystem::copy_file(std::string(LACUNIER_SOURCE_DIR "/examples/") + name, folder_.At(name));
  }
  // FABLE.LXO of two lines, FABLE.LXX showing the marked words under code.
  void WriteExercise(const char* code, std::string_view marked) {
    // The drive must point at the test's folder before the two writes below, as they are given
    // bare file names.
    SetDriveRoot(folder_.path());
    docfiles::ResetDocumentState();
    SetLine(1, "Le chat, le chien.", marked);
    Doc.store.LineCount = kPageLines;
    ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO"));
    // WriteExerciseFile is given only a file name, so the text's name and the rules have to be in
    // the globals before it is called. An ASSERT that fails here leaves this helper only; the
    // calling test goes on.
    Doc.textName = "FABLE.LXO";
    RulesAttached = true;
    rulesCode = code;
    ASSERT_TRUE(WriteExerciseFile("FABLE.LXX"));
  }
  // The status is not looked at: a golden file that is missing reads as an empty string.
  static std::string Golden(const std::string& name) {
    int status = 0;
    return RunCommand("cat '" + kGolden + name + "'", status);
  }
};

// The sample's rules: symbols, whole words, a reading of 60 s, 2
// consultations of 5 s, découverte.
const char kSampleLost[] =
    " ne reprend pas ces règles de l'exercice :\n"
    "  - l'écran des symboles : chaque trou y est une case à remplir.\n"
    "  - le principe « découverte » : chaque trou s'y remplit à sa place, comme en « mot placé ».\n"
    "  - la lecture initiale du texte (60 secondes).\n"
    "  - les consultations du texte (2 de 5 secondes).\n";

TEST_F(PlatformCommandTest, TheSampleAsMoodleXml) {
  CopySample();
  const CommandRun r = Lacunier("--moodle FABLE.LXX");
  EXPECT_EQ(r.code, 0) << r.err;
  // stdout holds only the name of the file written. Without an output name it is made from the
  // exercise's, in lower case: FABLE.LXX gives fable.xml.
  EXPECT_EQ(r.out, "fable.xml\n");
  EXPECT_EQ(r.err, std::string("lacunier : Moodle") + kSampleLost);
  EXPECT_EQ(folder_.Read("fable.xml"), Golden("fable.xml"));
}

TEST_F(PlatformCommandTest, TheSampleAsAnH5pPackage) {
  CopySample();
  const CommandRun r = Lacunier("--h5p FABLE.LXX paquet.h5p");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "paquet.h5p\n");
  // Both formats lose the same rules of the sample, so the two tests share the list and only the
  // format's name differs.
  EXPECT_EQ(r.err, std::string("lacunier : H5P") + kSampleLost);
  // The package is compared byte for byte, so it has to come out the same on every run: a time of
  // day stored in the ZIP would break this.
  EXPECT_EQ(folder_.Read("paquet.h5p"), Golden("fable.h5p"));
  // The golden package's two files, kept as text for reading.
  int status = 0;
  EXPECT_EQ(RunCommand("unzip -p '" + folder_.At("paquet.h5p") + "' h5p.json", status), Golden("fable.h5p.json"));
  EXPECT_EQ(RunCommand("unzip -p '" + folder_.At("paquet.h5p") + "' content/content.json", status),
            Golden("fable.content.json"));
}

TEST_F(PlatformCommandTest, WhatIsLostFollowsTheRules) {
  struct Case {
    const char* code;
    std::string lost;
  };
  const Case cases[] = {
      // An empty screen, whole words, no reading, no consultation, mot placé:
      // only the screen is lost.
      {"1000001", "  - l'écran vide : le texte y est montré, chaque trou une case à remplir.\n"},
      {"2119001",
       "  - l'écran des symboles : chaque trou y est une case à remplir.\n"
       "  - les groupes de lettres : seul le mot entier y est compté.\n"
       "  - la lecture initiale du texte (sans limite de temps).\n"
       "  - les consultations du texte (9 de 1 seconde).\n"},
  };
  for (const Case& c : cases) {
    // The mark falls on the c of chat, and a mark on a word's first letter shows the word. Le, le
    // and chien remain as gaps, so the exercise is accepted.
    WriteExercise(c.code, "   x");
    for (const char* format : {"moodle", "h5p"}) {
      const CommandRun r = Lacunier(std::string("--") + format + " FABLE.LXX");
      // Losing rules is only a warning: the exit code stays 0.
      EXPECT_EQ(r.code, 0) << r.err;
      // format is a const char*, so one side is made a std::string to compare the characters and
      // not the pointers.
      const std::string name = format == std::string("moodle") ? "Moodle" : "H5P";
      // The whole of stderr is compared, so a rule reported without cause fails as surely as one
      // left out.
      EXPECT_EQ(r.err, "lacunier : " + name + " ne reprend pas ces règles de l'exercice :\n" + c.lost) << c.code;
    }
  }
}

TEST_F(PlatformCommandTest, AnH5pPackageTellsThePagesLeftOut) {
  SetDriveRoot(folder_.path());
  docfiles::ResetDocumentState();
  SetLine(1, "Le chat.");
  SetLine(16, "Sans trou.", "x    x");
  SetLine(31, "Ni ici.", "x  x");
  Doc.store.LineCount = 3 * kPageLines;
  ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO"));
  Doc.textName = "FABLE.LXO";
  RulesAttached = true;
  rulesCode = "1000001";
  ASSERT_TRUE(WriteExerciseFile("FABLE.LXX"));
  const CommandRun r = Lacunier("--h5p FABLE.LXX");
  EXPECT_EQ(r.code, 0) << r.err;
  // Only searched for, not compared whole, since stderr also lists the rules that are lost.
  EXPECT_NE(r.err.find("lacunier : 2 pages sans trou sont laissées de côté"), std::string::npos) << r.err;
  // Moodle keeps them, as descriptions.
  EXPECT_EQ(Lacunier("--moodle FABLE.LXX").err.find("sans trou"), std::string::npos);
}

TEST_F(PlatformCommandTest, AnExerciseWithoutAGapIsRefused) {
  // The four marks, at 0, 3, 9 and 12, are on the first letters of Le, chat, le and chien, so
  // every word is shown and nothing is left to find.
  WriteExercise("1000001", "x  x     x  x");
  const CommandRun moodle = Lacunier("--moodle FABLE.LXX");
  EXPECT_EQ(moodle.code, 1);
  EXPECT_EQ(moodle.out, "");
  const std::string refused = "lacunier : \"FABLE.LXX\" : aucun mot à trouver, tous les mots du texte sont montrés.\n";
  EXPECT_EQ(moodle.err, refused + "lacunier : Moodle refuse une question cloze sans réponse.\n");
  const CommandRun h5p = Lacunier("--h5p FABLE.LXX");
  EXPECT_EQ(h5p.code, 1);
  EXPECT_EQ(h5p.err, refused + "lacunier : un Texte à trous H5P demande au moins un trou.\n");
  // A refusal must leave no output file behind, under the names the two formats would have used.
  EXPECT_FALSE(folder_.Exists("fable.xml"));
  EXPECT_FALSE(folder_.Exists("fable.h5p"));
}

TEST_F(PlatformCommandTest, UsageAndHelp) {
  // The exercise's name is required and the output's is optional, so no name at all and three
  // names are both refused.
  for (const char* args : {"--moodle", "--h5p", "--moodle A B C"}) {
    const CommandRun r = Lacunier(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_TRUE(r.err.starts_with("Usage : lacunier --")) << args << r.err;
  }
  const CommandRun help = Lacunier("--help");
  // Help that was asked for goes to stdout with code 0, while the usage after a mistake goes to
  // stderr with code 1.
  EXPECT_EQ(help.code, 0);
  for (const char* line : {"lacunier --moodle EXERCICE [SORTIE]", "lacunier --h5p EXERCICE [SORTIE]"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

}  // namespace
