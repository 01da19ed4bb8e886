// The Moodle XML quiz, read back by xmllint and by a reader written from
// Moodle's documented cloze syntax (clozeread.py), not from the writer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docfiles.h"
#include "documents/document.h"
#include "platforms/moodle.h"
#include "platforms/platformtest.h"
#include "pupils/pagewriter.h"
#include "support/host_folder.h"

namespace {

using platformtest::RunCommand;
using platformtest::SetNotedLine;

// The quiz for the text store as it stands, checked well-formed, then as
// clozeread.py reads it.
std::string ReadBack(const HostFolder& folder) {
  // The title is always T, which is why the expected question names begin with T.
  folder.Write("quiz.xml", BuildMoodleXml(LayOutSheet(), "T"));
  int status = 0;
  // With --noout xmllint prints nothing but its errors, so lint is the message to show on failure.
  // The check does not stop the test, and the file is still given to clozeread.py.
  const std::string lint = RunCommand("xmllint --noout " + folder.At("quiz.xml") + " 2>&1", status);
  EXPECT_EQ(status, 0) << lint;
  const std::string read =
      RunCommand("python3 " LACUNIER_SOURCE_DIR "/tests/platforms/clozeread.py " + folder.At("quiz.xml") + " 2>&1", status);
  EXPECT_EQ(status, 0) << read;
  return read;
}

// What clozeread.py prints for one question whose shown text Moodle's
// filters find nothing in.
std::string Question(const std::string& type, const std::string& name, const std::vector<std::string>& answers,
                     const std::string& text) {
  // Each gap is expected as a short answer (SA) of weight 1, in the order of the text. With no
  // answers the question has no answer line at all.
  std::string out = "question " + type + " " + name + "\n";
  for (const std::string& a : answers) out += "answer SA 1 " + a + "\n";
  // The blanks after unescaped and outside are part of the output compared: the labels are printed
  // even when nothing follows them.
  return out + "text " + text + "\nunescaped \noutside \n";
}

class MoodleTest : public ::testing::Test {
 protected:
  // The tools are not looked for here. Without xmllint or python3 the shell returns 127 and the
  // checks in ReadBack fail; nothing is skipped.
  void SetUp() override {
    docfiles::ResetDocumentState();
    ParseRulesCode(Doc.rules);
  }
  HostFolder folder_;
};

TEST_F(MoodleTest, EveryGapAndEveryShownCharacterComesBackAsTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // "[word]" a gap
    std::vector<std::string> answers;
    std::string text;  // as clozeread.py prints it, [[n]] the gaps
  };
  const std::string longGap(80, 'a'), longShown(75, 'b');
  // clozeread.py prints a line end of the text as the two characters \n, and a shown backslash
  // doubled, but an answer's backslash single, as in g\h. Blanks that HTML would merge come back
  // as no-break spaces: two leading blanks give two of them, and the two blanks after [deux] give
  // a plain blank and a no-break space.
  const std::vector<Case> cases = {
      {"the cloze syntax's characters in the answers",
       {"[a}b] [c~d] [e/f] [g\\h] [i=j] [k*l] [m#n] [{1]:[SA]:[=o}]"},
       {"a}b", "c~d", "e/f", "g\\h", "i=j", "k*l", "m#n", "{1", "SA", "=o}"},
       "[[1]] [[2]] [[3]] [[4]] [[5]] [[6]] [[7]] [[8]]:[[9]]:[[10]]"},
      {"the cloze syntax shown as text",
       {"{1:SA:=faux} ~ \\ / } = [mot]"},
       {"mot"},
       "{1:SA:=faux} ~ \\\\ / } = [[1]]"},
      {"HTML's characters",
       {"<b>gras</b> & [&amp]; \"[<i>]\" [a<b>c]"},
       {"&amp", "<i>", "a<b>c"},
       "<b>gras</b> & [[1]]; \"[[2]]\" [[3]]"},
      {"apostrophes and quotes",
       {"[l]'[ami] d'[aujourd]'[hui] \"vrai\""},
       {"l", "ami", "aujourd", "hui"},
       "[[1]]'[[2]] d'[[3]]'[[4]] \"vrai\""},
      {"what Moodle's filters look for: TeX, algebra, emoticons, links",
       {"$$x$$ co\x96te 5\x9C, @@y@@ :-) (y) www.ac-paris.fr [$$] [\x9C" "3] [x$$]"},
       {"$$", "\xC2\xA3" "3", "x$$"},
       "$$x$$ co\xC3\xBBte 5\xC2\xA3, @@y@@ :-) (y) www.ac-paris.fr [[1]] [[2]] [[3]]"},
      {"accents", {"[\x82t\x82] \x85 [\x93] [na\x8Bve]"}, {"\xC3\xA9t\xC3\xA9", "\xC3\xB4", "na\xC3\xAFve"},
       "[[1]] \xC3\xA0 [[2]] [[3]]"},
      {"words longer than the line, cut by the layout",
       {"[" + longGap + "] " + longShown + " [fin]"},
       {longGap, "fin"},
       "[[1]] " + longShown + " [[2]]"},
      {"blanks as typed, paragraphs and line ends",
       {"  [deux]  blancs", "", "[Un]", "[Deux]"},
       {"deux", "Un", "Deux"},
       "\xC2\xA0\xC2\xA0[[1]] \xC2\xA0" "blancs\\n\\n[[2]]\\n[[3]]"},
  };
  for (const Case& c : cases) {
    // The cases share one store, so each must start without the lines of the one before.
    docfiles::ResetDocumentState();
    for (std::size_t i = 0; i < c.lines.size(); ++i) SetNotedLine(static_cast<int>(i + 1), c.lines[i]);
    // A store of one page gives one question named plainly T. With several pages the names become
    // "T - page 1" and so on.
    Doc.store.LineCount = kPageLines;
    EXPECT_EQ(ReadBack(folder_), Question("cloze", "T", c.answers, c.text)) << c.what;
  }
}

TEST_F(MoodleTest, OneQuestionPerPageAPageWithoutGapADescription) {
  std::string expected;
  for (int p = 0; p < kMaxPages; ++p) {
    const std::string name = "T - page " + std::to_string(p + 1);
    // Page 5 is the one without a gap. Unlike the H5P package, the quiz keeps it, as a
    // description, and the page numbers go on unbroken.
    if (p == 4) {
      SetNotedLine(1 + p * kPageLines, "Sans trou.");
      expected += Question("description", name, {}, "Sans trou.");
      continue;
    }
    const std::string n = std::to_string(p + 1);
    SetNotedLine(1 + p * kPageLines, "Page [mot" + n + "], [et" + n + "].");
    SetNotedLine(2 + p * kPageLines, "fin");
    // The page's two lines are joined by a line end, which the reader prints as a backslash and an
    // n, hence the doubled backslash here.
    expected += Question("cloze", name, {"mot" + n, "et" + n}, "Page [[1]], [[2]].\\nfin");
  }
  Doc.store.LineCount = kMaxLines;
  EXPECT_EQ(ReadBack(folder_), expected);
}

}  // namespace
