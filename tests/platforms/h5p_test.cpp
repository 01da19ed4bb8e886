// The H5P package, checked by @lumieducation/h5p-server's package validator
// and read back by H5P.Blanks' rules in h5pcheck.js (Node, offline; the
// package from tests/platforms/package-lock.json, installed by `npm ci`).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docfiles.h"
#include "documents/document.h"
#include "platforms/h5p.h"
#include "platforms/platformtest.h"
#include "platforms/zip.h"
#include "pupils/pagewriter.h"
#include "support/host_folder.h"

namespace {

using platformtest::RunCommand;
using platformtest::SetNotedLine;

const std::string kPlatformTests = LACUNIER_SOURCE_DIR "/tests/platforms";

// The checker's verdict on a package; skipped (failed under CI) when the
// validator is not installed.
class H5pTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Doc is global and outlives a test, so every test starts from a fresh state.
    docfiles::ResetDocumentState();
    ParseRulesCode(Doc.rules);
    // FAIL and GTEST_SKIP both leave SetUp at once, and gtest then does not run the test's body,
    // so no test calls node without the validator.
    if (!std::filesystem::exists(kPlatformTests + "/node_modules/@lumieducation/h5p-server")) {
      if (std::getenv("LACUNIER_CI") != nullptr) FAIL() << "run `npm ci` in tests/platforms";
      GTEST_SKIP() << "the H5P validator is not installed (npm ci in tests/platforms)";
    }
  }
  // Each call overwrites p.h5p. Errors are sent to stdout with the verdict, so a message from node
  // shows up in the text a failed test prints.
  std::string Check(const std::string& package, int& status) {
    folder_.Write("p.h5p", package);
    return RunCommand("node " + kPlatformTests + "/h5pcheck.js " + folder_.At("p.h5p") + " 2>&1", status);
  }
  // For packages that must be valid. The check on the exit code does not stop the test, so the
  // caller still compares the output.
  std::string Check(const std::string& package) {
    int status = 0;
    const std::string out = Check(package, status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  HostFolder folder_;
};

// What h5pcheck.js prints for a valid package of these blocks.
std::string Valid(const std::vector<std::pair<std::string, std::string>>& blocks) {
  // The title T is fixed here, so a test that compares with Valid has to build its package with
  // the title "T".
  std::string out = "valid\nmain H5P.Blanks 1.14 fr [\"iframe\"] T\n";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    out += "block " + n + ": " + blocks[i].first + "\ntext " + n + ": " + blocks[i].second + "\n";
  }
  return out + "labels ok\nbehaviour caseSensitive=false\n";
}

TEST_F(H5pTest, TheValidatorTakesItAndTheGapsComeBackInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // "[word]" a gap
    std::string gaps;                // as h5pcheck.js prints them, "|" between
    std::string text;
  };
  const std::string longGap(80, 'a');
  // The lines are in code page 437 and come back in UTF-8: \x9C becomes \xC2\xA3 and \x82 becomes
  // \xC3\xA9. The literals are split before the 3 because a hex escape would otherwise take it in
  // as one more digit.
  const std::vector<Case> cases = {
      {"what H5P.Blanks reads in a gap: * / : and entities",
       {"[a*b] [c/d] [e\\f] [&amp] [<i>] [$$] [\x9C" "3]"},
       "a*b|c/d|e\\f|&amp|<i>|$$|\xC2\xA3" "3",
       "[[1]] [[2]] [[3]] [[4]] [[5]] [[6]] [[7]]"},
      {"the same shown, and the quotes",
       {"*gras* a/b <b>x</b> & l'[ami] \"dit\" : [oui]"},
       "ami|oui",
       "*gras* a/b <b>x</b> & l'[[1]] \"dit\" : [[2]]"},
      // (A line the next word would not fit after was a wrap: "Deux" and the
      // long word are one line of the text.)
      {"accents, paragraphs, a word longer than the line",
       {"[\x82t\x82] \x85 [Un]", "", "[Deux]", "[" + longGap + "]"},
       "\xC3\xA9t\xC3\xA9|Un|Deux|" + longGap,
       "[[1]] \xC3\xA0 [[2]]\\n\\n[[3]] [[4]]"},
  };
  for (const Case& c : cases) {
    // Without this, lines of the case before would remain under a shorter case.
    docfiles::ResetDocumentState();
    for (std::size_t i = 0; i < c.lines.size(); ++i) SetNotedLine(static_cast<int>(i + 1), c.lines[i]);
    // The store is one page long, so each case gives exactly one block, the only one passed to
    // Valid.
    Doc.store.LineCount = kPageLines;
    EXPECT_EQ(Check(BuildH5pPackage(LayOutSheet(), "T")), Valid({{c.gaps, c.text}})) << c.what;
  }
}

TEST_F(H5pTest, OneBlockPerPageWithAGap) {
  std::vector<std::pair<std::string, std::string>> blocks;
  for (int p = 0; p < kMaxPages; ++p) {
    const std::string n = std::to_string(p + 1);
    // Pages 3 and 8 have no gap and must give no block. Blocks are numbered without holes: page 4
    // becomes block 3, but its words are still mot4 and et4.
    if (p == 2 || p == 7) {
      SetNotedLine(1 + p * kPageLines, "Sans trou " + n + ".");
      continue;
    }
    SetNotedLine(1 + p * kPageLines, "Page " + n + " [mot" + n + "], [et" + n + "].");
    blocks.push_back({"mot" + n + "|et" + n, "Page " + n + " [[1]], [[2]]."});
  }
  // The store must reach the last page, or the pages written above would not all be laid out.
  Doc.store.LineCount = kMaxLines;
  EXPECT_EQ(H5pBlockCount(LayOutSheet()), 8);
  EXPECT_EQ(Check(BuildH5pPackage(LayOutSheet(), "T")), Valid(blocks));
}

TEST_F(H5pTest, BrokenPackagesAreRejected) {
  SetNotedLine(1, "[mot]");
  Doc.store.LineCount = kPageLines;
  const std::string content = BuildH5pContent(LayOutSheet());
  std::string metadata = BuildH5pMetadata("T");
  // 26 is the length of "mainLibrary":"H5P.Blanks" without a blank after the colon (13 + 1 + 12).
  // The file stays valid JSON and lacks only that key. replace also changes metadata itself, so
  // the packages below call BuildH5pMetadata again.
  const std::string noMainLibrary = metadata.replace(metadata.find("\"mainLibrary\""), 26, "\"mainLib\":\"H5P.Blanks\"");
  // Each package has one thing wrong and is otherwise complete, so a refusal can come only from
  // that. substr(1) takes away the first character of content.json.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"h5p.json without its main library", BuildZip({{"h5p.json", noMainLibrary}, {"content/content.json", content}})},
      {"no content.json", BuildZip({{"h5p.json", BuildH5pMetadata("T")}})},
      {"a content.json that is not JSON", BuildZip({{"h5p.json", BuildH5pMetadata("T")}, {"content/content.json", content.substr(1)}})},
      {"a file type H5P refuses", BuildZip({{"h5p.json", BuildH5pMetadata("T")}, {"content/content.json", content},
                                            {"content/run.exe", "MZ"}})},
  };
  for (const auto& [what, package] : broken) {
    int status = 0;
    const std::string out = Check(package, status);
    // Exit code 2 is the checker's refusal. Node itself ends with 1 on an uncaught error, so a
    // checker that crashed does not pass for a verdict.
    EXPECT_EQ(status, 2) << what << "\n" << out;
    EXPECT_TRUE(out.starts_with("invalid ")) << what << "\n" << out;
  }
}

}  // namespace
