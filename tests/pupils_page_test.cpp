// The pupils' page as the writer makes it: what it embeds (decoded as the
// page's script decodes it), what its source must not show, and the
// command's messages and exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <sys/wait.h>

#include "console/cp437.h"
#include "docfiles.h"
#include "documents/document.h"
#include "pupils/pagecommand.h"
#include "pupils/pagewriter.h"

namespace {

using docfiles::SetLine;

// The page's data field, undone: base64, then the xorshift32 stream of
// data-cle.
std::string Embedded(const std::string& page) {
  const std::string keyAt = "data-cle=\"";
  std::size_t k = page.find(keyAt);
  EXPECT_NE(k, std::string::npos);
  if (k == std::string::npos) return "";
  k += keyAt.size();
  uint32_t state = static_cast<uint32_t>(std::stoul(page.substr(k)));
  std::size_t from = page.find('>', k) + 1;
  std::string b64 = page.substr(from, page.find("</script>", from) - from);
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : b64) {
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t v = alphabet.find(c);
    if (v == std::string_view::npos) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(static_cast<unsigned char>(c) ^ (state & 0xFF));
  }
  return bytes;
}

// What the page carries for the text: the gap words and the pages.
std::string TextPart(const std::string& json) { return json.substr(json.find("\"words\"")); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class PupilsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    docfiles::ResetDocumentState();
    ParseRulesCode(Doc.rules);
  }
  void Lines(int count) { Doc.store.LineCount = count; }
};

TEST_F(PupilsPageTest, LaysTheTextOutAsTheExerciseSheet) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> lines;  // text, 'x' under marked words
    std::string expected;
  };
  const std::string longWord(80, 'a');
  const std::vector<Case> cases = {
      {"gaps, a shown word and punctuation",
       {{"Le chat, le chien.", "   x"}},
       R"("words":["Le","le","chien"],"pages":[["__ chat, __ _____."]]})"},
      {"a paragraph, an empty line, a line that wraps on",
       {{"Un.", ""}, {"", ""}, {"Deux", ""}},
       R"("words":["Un","Deux"],"pages":[["__.","","____"]]})"},
      {"a word longer than the line, cut by the layout",
       {{longWord + " b", ""}},
       R"("words":[")" + longWord + R"(","b"],"pages":[[")" + std::string(70, '_') + R"(",")" +
           std::string(10, '#') + R"( _"]]})"},
      {"accents and the quote, in UTF-8",
       {{"\"\x82t\x82\" \x85 l'\x93", "      x"}},
       "\"words\":[\"\xC3\xA9t\xC3\xA9\",\"l\",\"\xC3\xB4\"],\"pages\":[[\"\\\"___\\\" \xC3\xA0 _'_\"]]}"},
  };
  for (const Case& c : cases) {
    docfiles::ResetDocumentState();
    for (std::size_t i = 0; i < c.lines.size(); ++i) SetLine(static_cast<int>(i + 1), c.lines[i].first, c.lines[i].second);
    Lines(kPageLines);
    EXPECT_EQ(TextPart(Embedded(BuildPupilsPage("T"))), c.expected) << c.what;
  }
}

TEST_F(PupilsPageTest, APageBreakSeparatesThePages) {
  SetLine(1, "Un");
  SetLine(16, "Deux");
  SetLine(31, "Trois");
  Lines(3 * kPageLines);
  EXPECT_EQ(TextPart(Embedded(BuildPupilsPage("T"))),
            R"("words":["Un","Deux","Trois"],"pages":[["__"],["____"],["_____"]]})");
}

TEST_F(PupilsPageTest, CarriesTheRules) {
  const std::array<std::pair<const char*, const char*>, 3> cases = {{
      {"2111451", R"({"rules":{"symbolScreen":true,"letterGroups":true,"placedWord":true,"initialDisplay":true,"displayTens":4,"consultations":1,"consultSeconds":6},)"},
      {"1220092", R"({"rules":{"symbolScreen":false,"letterGroups":false,"placedWord":false,"initialDisplay":false,"displayTens":0,"consultations":0,"consultSeconds":10},)"},
      {"", R"({"rules":{"symbolScreen":false,"letterGroups":false,"placedWord":false,"initialDisplay":false,"displayTens":0,"consultations":0,"consultSeconds":1},)"},
  }};
  SetLine(1, "mot");
  Lines(kPageLines);
  for (const auto& [code, expected] : cases) {
    rulesCode = code;
    ParseRulesCode(Doc.rules);
    EXPECT_TRUE(Embedded(BuildPupilsPage("T")).starts_with(expected)) << code;
  }
}

TEST_F(PupilsPageTest, TheTitleIsEscaped) {
  SetLine(1, "mot");
  Lines(kPageLines);
  const std::string page = BuildPupilsPage("<script>&\"'\x82");
  const std::string escaped = "&lt;script&gt;&amp;&quot;&#39;\xC3\xA9";
  EXPECT_NE(page.find("<title>" + escaped + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>" + escaped + "</h1>"), std::string::npos);
  EXPECT_EQ(page.find("<script>&"), std::string::npos);
  // Every field is filled; the page refers to no file and fetches nothing.
  // The result file's statement names its verb and activity type by the
  // xAPI's IRIs: identifiers, never fetched.
  EXPECT_EQ(page.find("@@"), std::string::npos);
  std::string refs = page;
  for (std::string_view iri : {"http://adlnet.gov/expapi/verbs/answered", "http://adlnet.gov/expapi/activities/cmi.interaction"}) {
    const std::size_t at = refs.find(iri);
    EXPECT_NE(at, std::string::npos) << iri;
    if (at != std::string::npos) refs.erase(at, iri.size());
  }
  for (const char* ref : {"src=", "href=", "http:", "https:", "url(", "@import"})
    EXPECT_EQ(refs.find(ref), std::string::npos) << ref;
}

TEST_F(PupilsPageTest, TheHeadingNeverShowsAWordToFind) {
  SetLine(1, "Le chat noir et la souris.", "        x");
  Lines(kPageLines);
  const std::array<std::pair<const char*, const char*>, 6> cases = {{
      {"Fable", "Fable"},
      {"Chat", "Exercice \xC3\xA0 trous"},       // a gap word
      {"Le chat", "Exercice \xC3\xA0 trous"},
      {"Noir", "Noir"},                         // shown, not to find
      {"Souris3", "Exercice \xC3\xA0 trous"},    // a gap word of four letters or more inside it
      {"Lechien", "Lechien"},
  }};
  for (const auto& [title, heading] : cases) {
    const std::string page = BuildPupilsPage(title);
    EXPECT_NE(page.find("<h1>" + std::string(heading) + "</h1>"), std::string::npos) << title;
    EXPECT_NE(page.find("<title>" + std::string(heading) + "</title>"), std::string::npos) << title;
  }
}

TEST_F(PupilsPageTest, EveryCharacterTheFilesKeep) {
  // The 104 characters in two lines, each marked and unmarked by turns.
  std::string chars(TextFileChars);
  SetLine(1, chars.substr(0, 52));
  SetLine(2, chars.substr(52));
  Lines(kPageLines);
  const std::string json = Embedded(BuildPupilsPage("T"));
  std::string text;  // the strings of the data, unescaped
  for (std::size_t i = json.find("\"words\""); i < json.size(); ++i) {
    if (json[i] != '"') continue;
    for (++i; json[i] != '"'; ++i) {
      if (json[i] == '\\') ++i;
      text += json[i];
    }
  }
  for (char c : chars) {
    const std::string utf8 = Cp437ToUtf8(std::string(1, c));
    EXPECT_NE(text.find(utf8), std::string::npos) << utf8;
  }
}

TEST_F(PupilsPageTest, TenPagesWithinTheirSize) {
  for (int i = 1; i <= kMaxLines; ++i)
    SetLine(i, "Le petit chat gris dort au soleil pendant que la souris mange tout.", "   x");
  Lines(kMaxLines);
  const std::string page = BuildPupilsPage("T");
  EXPECT_LT(page.size(), 100u * 1024);
  const std::string json = Embedded(page);
  std::size_t pages = 0;
  for (std::size_t at = 0; (at = json.find("\"],[\"", at)) != std::string::npos; ++at) ++pages;
  // 150 lines, no page break among them (their fifteenth lines hold text):
  // one page of 150 lines, as the sheet prints them.
  EXPECT_EQ(pages, 0u);
  EXPECT_NE(json.find("\"souris\""), std::string::npos);
}

// ---- The command ------------------------------------------------------------

struct PageRun {
  int code;
  std::string out;
  std::string err;
};

class PageCommandTest : public docfiles::DriveTest {
 protected:
  // limits: shell commands run first (ulimit).
  PageRun RunPage(const std::string& args, const std::string& limits = "") {
    const std::string out = folder_.At(".out"), err = folder_.At(".err");
    const std::string command = "cd '" + folder_.path() + "' && " + limits + "'" LACUNIER_BINARY "' --page " + args +
                                " >'" + out + "' 2>'" + err + "' </dev/null";
    int status = std::system(command.c_str());
    return {WEXITSTATUS(status), folder_.Read(".out"), folder_.Read(".err")};
  }

  // FABLE.LXO of these lines, and FABLE.LXX showing the marked words, its
  // header carrying code (none when null).
  void WriteExercise(const char* code, std::string_view marked = "") {
    SetDriveRoot(folder_.path());
    docfiles::ResetDocumentState();
    SetLine(1, "Le chat, le chien.", marked);
    SetLine(2, "Le renard et le corbeau.");
    Doc.store.LineCount = kPageLines;
    ASSERT_TRUE(WriteTextFile("FABLE.LXO", "FABLE.LXO"));
    Doc.textName = "FABLE.LXO";
    RulesAttached = code != nullptr;
    if (code != nullptr) rulesCode = code;
    ASSERT_TRUE(WriteExerciseFile("FABLE.LXX"));
  }

  std::string RulesOf(const std::string& page) {
    std::string json = Embedded(page);
    return json.substr(0, json.find('}') + 1);
  }
};

TEST_F(PageCommandTest, WritesThePageBesideTheExercise) {
  WriteExercise("2111451", "   x");
  folder_.MakeDirectory("sous");
  std::filesystem::rename(folder_.At("FABLE.LXO"), folder_.At("sous/FABLE.LXO"));
  std::filesystem::rename(folder_.At("FABLE.LXX"), folder_.At("sous/fable.lxx"));
  PageRun r = RunPage("sous/fable.lxx");
  EXPECT_EQ(r.code, 0) << r.err;
  // Only the path on stdout: nothing drawn, no terminal taken.
  EXPECT_EQ(r.out, "sous/fable.html\n");
  EXPECT_EQ(r.err, "");
  const std::string page = folder_.Read("sous/fable.html");
  // Headed by the text's name as a pupil reads it, not by file names.
  EXPECT_NE(page.find("<title>Fable</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Fable</h1>"), std::string::npos);
  EXPECT_NE(RulesOf(page).find("\"symbolScreen\":true,\"letterGroups\":true,\"placedWord\":true"), std::string::npos);
  // The words to find are not in the source; the shown one may be.
  for (const char* word : {"chien", "renard", "corbeau"}) EXPECT_EQ(Lower(page).find(word), std::string::npos) << word;
  EXPECT_NE(Embedded(page).find("\"renard\""), std::string::npos);
}

TEST_F(PageCommandTest, TheSampleExercise) {
  for (const char* name : {"FABLE.LXO", "FABLE.LXX", "LACUNEX.CFG"})
    std::filesystem::copy_file(std::string(LACUNIER_SOURCE_DIR "/examples/") + name, folder_.At(name));
  PageRun r = RunPage("FABLE.LXX");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string page = folder_.Read("fable.html");
  const std::string json = Embedded(page);
  // Its header's rules: symbols, whole words, a reading of 60 s, 2
  // consultations of 5 s, découverte.
  EXPECT_TRUE(json.starts_with(R"({"rules":{"symbolScreen":true,"letterGroups":false,"placedWord":false,"initialDisplay":true,"displayTens":6,"consultations":2,"consultSeconds":5},)"));
  // What separates words, as the program's files have it: the page cuts
  // words by it.
  EXPECT_NE(json.find("\"separators\":\" \\\"'(-)%,;:!?\xC2\xBF\xC2\xA1.\","), std::string::npos);
  EXPECT_NE(json.find(R"("words":["Corbeau","fromage","Renard","langage","Corbeau","ramage","plumage","Corbeau","voix","proie","Renard","flatteur","fromage","Corbeau"])"),
            std::string::npos);
  EXPECT_NE(json.find("\"Ma\xC3\xAEtre _______, sur un arbre perch\xC3\xA9,\""), std::string::npos);
  for (const char* word : {"corbeau", "fromage", "renard", "langage", "ramage", "plumage", "voix", "proie", "flatteur"})
    EXPECT_EQ(Lower(page).find(word), std::string::npos) << word;
}

TEST_F(PageCommandTest, ABareNameAndAnOutputOfOnesOwn) {
  WriteExercise("2111451");
  folder_.MakeDirectory("web");
  const std::array<std::pair<const char*, const char*>, 3> cases = {{
      {"FABLE", "fable.html"},
      {"FABLE.LXX web/", "web/fable.html"},
      {"FABLE.LXX web/exercice.html", "web/exercice.html"},
  }};
  for (const auto& [args, written] : cases) {
    PageRun r = RunPage(args);
    EXPECT_EQ(r.code, 0) << args << r.err;
    EXPECT_EQ(r.out, std::string(written) + "\n") << args;
    EXPECT_TRUE(folder_.Exists(written)) << args;
  }
  // A text alone is an exercise without marks: every word to find.
  PageRun r = RunPage("FABLE.LXO texte.html");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Embedded(folder_.Read("texte.html")).find(R"("words":["Le","chat","le","chien","Le","renard","et","le","corbeau"])"),
            std::string::npos);
}

TEST_F(PageCommandTest, TheRulesOfTheHeaderElseLacunexCfgElseTheEmptyCode) {
  WriteExercise(nullptr);
  PageRun none = RunPage("FABLE.LXX");
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_NE(RulesOf(folder_.Read("fable.html")).find(R"("symbolScreen":false,"letterGroups":false,"placedWord":false,"initialDisplay":false,"displayTens":0,"consultations":0,"consultSeconds":1)"),
            std::string::npos);
  folder_.Write("LACUNEX.CFG", "2111451 les reglages\r\nautre\r\n");
  EXPECT_EQ(RunPage("FABLE.LXX").code, 0);
  EXPECT_NE(RulesOf(folder_.Read("fable.html")).find(R"("symbolScreen":true,"letterGroups":true,"placedWord":true,"initialDisplay":true,"displayTens":4,"consultations":1,"consultSeconds":6)"),
            std::string::npos);
  WriteExercise("1220092");
  EXPECT_EQ(RunPage("FABLE.LXX").code, 0);
  EXPECT_NE(RulesOf(folder_.Read("fable.html")).find(R"("symbolScreen":false,"letterGroups":false,"placedWord":false,"initialDisplay":false,"displayTens":0,"consultations":0,"consultSeconds":10)"),
            std::string::npos);
}

TEST_F(PageCommandTest, ReadingAndWritingErrorsInFrench) {
  WriteExercise("2111451");
  folder_.Write("fable.html", "l'ancienne page");
  folder_.Write("AUTRE.LXX", "PERDU.LXO\r\n");
  std::filesystem::copy_file(folder_.At("FABLE.LXO"), folder_.At("RENOMME.LXO"));
  folder_.Write("BINAIRE.LXO", std::string("\x00\x01\x02\xFF\r\n\x7F", 6));
  const bool unreadable = MakeUnreadable("ILLISIB.LXX");
  struct Case {
    std::string args;
    std::string message;
  };
  std::vector<Case> cases = {
      {"", "Usage : lacunier --page EXERCICE [SORTIE]\n"},
      {"A B C", "Usage : lacunier --page EXERCICE [SORTIE]\n"},
      {"sous/", "lacunier : nom d'exercice manquant dans \"sous/\".\n"},
      {"ABSENT.LXX", "lacunier : fichier \"ABSENT.LXX\" non trouvé.\n"},
      {"fable-trop-longue.lxx", "lacunier : \"fable-trop-longue.lxx\" n'est pas un nom de fichier de LACUNIER (8 caractères au plus, un point, 3 au plus).\n"},
      {"AUTRE.LXX", "lacunier : fichier \"PERDU.LXO\" non trouvé.\n"},
      {"RENOMME.LXO", "lacunier : \"RENOMME.LXO\" : Fichier incorrect\n"},
      {"BINAIRE.LXO", "lacunier : \"BINAIRE.LXO\" : Fichier incorrect\n"},
      {"FABLE.LXX absent/page.html", "lacunier : impossible d'écrire \"absent/page.html\" : dossier introuvable.\n"},
      {"FABLE.LXX FABLE.LXX", "lacunier : \"FABLE.LXX\" est un fichier de LACUNIER : la page ne le remplace pas.\n"},
      {"FABLE.LXX web/lacunex.cfg", "lacunier : \"web/lacunex.cfg\" est un fichier de LACUNIER : la page ne le remplace pas.\n"},
  };
  if (unreadable) cases.push_back({"ILLISIB.LXX", "lacunier : fichier \"ILLISIB.LXX\" illisible.\n"});
  for (const Case& c : cases) {
    PageRun r = RunPage(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // No failure left a temporary behind, touched the page already there, or the exercise.
  for (const std::string& name : folder_.Names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
  EXPECT_NE(folder_.Read("FABLE.LXX").find("FABLE.LXO"), std::string::npos);
  EXPECT_EQ(folder_.Read("fable.html"), "l'ancienne page");
}

// What stands at SORTIE decides: a regular file is replaced, a link to one is
// written through and stays a link, and anything else is refused untouched.
TEST_F(PageCommandTest, AnOutputThatIsNoRegularFileIsRefusedUntouched) {
  namespace fs = std::filesystem;
  WriteExercise("2111451");
  folder_.MakeDirectory("ailleurs");
  const std::string refused = "ce n'est pas un fichier ordinaire.\n";
  // The device: /dev/null, which only root could replace; as root a device
  // of the test's own, so that a fault replaces nothing of the system's.
  std::string device = "/dev/null";
  if (geteuid() == 0) {
    device = folder_.At("nul");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // puts the kind of file at this path
    bool written;
  };
  const std::vector<Case> cases = {
      {"a regular file", [&](const std::string& p) { folder_.Write(p, "l'ancienne page"); }, true},
      {"a named pipe", [&](const std::string& p) { ASSERT_EQ(mkfifo(folder_.At(p).c_str(), 0644), 0); }, false},
      {"a link to a regular file elsewhere",
       [&](const std::string& p) {
         folder_.Write("ailleurs/vraie.html", "l'ancienne page");
         fs::create_symlink("ailleurs/vraie.html", folder_.At(p));
       },
       true},
      {"a link to a named pipe",
       [&](const std::string& p) {
         ASSERT_EQ(mkfifo(folder_.At("ailleurs/tube").c_str(), 0644), 0);
         fs::create_symlink("ailleurs/tube", folder_.At(p));
       },
       false},
      {"a dangling link", [&](const std::string& p) { fs::create_symlink("ailleurs/rien.html", folder_.At(p)); }, false},
      {"a link to a device", [&](const std::string& p) { fs::create_symlink(device, folder_.At(p)); }, false},
  };
  for (const Case& c : cases) {
    const std::string name = "sortie.html";
    fs::remove_all(folder_.At("ailleurs"));
    fs::remove(folder_.At(name));
    folder_.MakeDirectory("ailleurs");
    c.make(name);
    struct stat before {};
    ASSERT_EQ(lstat(folder_.At(name).c_str(), &before), 0) << c.what;
    PageRun r = RunPage("FABLE.LXX " + name);
    struct stat after {};
    ASSERT_EQ(lstat(folder_.At(name).c_str(), &after), 0) << c.what;
    // The entry keeps its kind: a link stays a link, a pipe a pipe.
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.what;
    if (c.written) {
      EXPECT_EQ(r.code, 0) << c.what << r.err;
      EXPECT_EQ(r.out, name + "\n") << c.what;
      EXPECT_NE(folder_.Read(name).find("<!DOCTYPE html>"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(r.code, 1) << c.what;
      EXPECT_EQ(r.err, "lacunier : impossible d'écrire \"" + name + "\" : " + refused) << c.what;
      EXPECT_EQ(r.out, "") << c.what;
    }
    // No temporary left, here or where a link leads.
    for (const char* dir : {"", "ailleurs"})
      for (const std::string& n : folder_.Names(dir)) EXPECT_FALSE(n.ends_with(".tmp")) << c.what << ": " << n;
  }
  // A device given as such: refused before anything is made beside it, and
  // still the device afterwards.
  PageRun r = RunPage("FABLE.LXX " + device);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "lacunier : impossible d'écrire \"" + device + "\" : " + refused);
  struct stat null {};
  ASSERT_EQ(stat(device.c_str(), &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
  // A folder is written into; a link that leads to one of the program's own
  // files is refused as that file would be.
  folder_.MakeDirectory("dossier.html");
  EXPECT_EQ(RunPage("FABLE.LXX dossier.html").out, "dossier.html/fable.html\n");
  fs::create_symlink("FABLE.LXX", folder_.At("exercice.html"));
  r = RunPage("FABLE.LXX exercice.html");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("FABLE.LXX\" est un fichier de LACUNIER"), std::string::npos) << r.err;
  EXPECT_NE(folder_.Read("FABLE.LXX").find("FABLE.LXO"), std::string::npos);
}

TEST_F(PageCommandTest, AnExerciseWithNoGapOrNoTextIsRefused) {
  // TOUT.LXX over one line, showing the words marked.
  auto write = [&](std::string_view marked) {
    SetDriveRoot(folder_.path());
    docfiles::ResetDocumentState();
    SetLine(1, "Le chat, le chien.", marked);
    Doc.store.LineCount = kPageLines;
    ASSERT_TRUE(WriteTextFile("TOUT.LXO", "TOUT.LXO"));
    Doc.textName = "TOUT.LXO";
    ASSERT_TRUE(WriteExerciseFile("TOUT.LXX"));
  };
  // Every word shown: nothing for a pupil to find.
  write("x  x     x  x");
  folder_.Write("VIDE.LXX", "");
  folder_.Write("BLANC.LXX", "\r\n");
  const std::array<std::pair<const char*, const char*>, 3> cases = {{
      {"TOUT.LXX", "lacunier : \"TOUT.LXX\" : aucun mot à trouver, tous les mots du texte sont montrés.\n"},
      {"VIDE.LXX", "lacunier : \"VIDE.LXX\" : Fichier incorrect\n"},
      {"BLANC.LXX", "lacunier : \"BLANC.LXX\" : Fichier incorrect\n"},
  }};
  for (const auto& [args, message] : cases) {
    PageRun r = RunPage(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_EQ(r.err, message) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_FALSE(folder_.Exists("tout.html"));
  // One word left to find is enough.
  write("x  x     x");
  EXPECT_EQ(RunPage("TOUT.LXX").code, 0);
}

TEST_F(PageCommandTest, AFullDiskLeavesTheOlderPageWhole) {
  WriteExercise("2111451");
  folder_.Write("fable.html", "l'ancienne page");
  // Files of at most 8 blocks, and the signal of a file too large ignored:
  // the write fails as on a full disk.
  PageRun r = RunPage("FABLE.LXX", "trap '' XFSZ; ulimit -f 8; ");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "lacunier : impossible d'écrire \"fable.html\" : disque plein.\n");
  EXPECT_EQ(folder_.Read("fable.html"), "l'ancienne page");
  for (const std::string& name : folder_.Names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST_F(PageCommandTest, HelpNamesTheOption) {
  const std::string out = folder_.At(".help");
  const std::string command = "'" LACUNIER_BINARY "' --help >'" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(folder_.Read(".help").find("lacunier --page EXERCICE [SORTIE]"), std::string::npos);
}

}  // namespace
