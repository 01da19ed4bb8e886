// The readers behind --bilans and --site: the JSON reader, the result files
// it recognises or leaves aside, the CSV it writes, the site's list of the
// files it wrote; and the SCORM manifest's escaping.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platforms/bilans.h"
#include "platforms/json.h"
#include "platforms/scorm.h"
#include "platforms/site.h"

namespace {

TEST(JsonReader, TakesJsonAndNothingElse) {
  // Also accepted are blanks around the value, a pair of surrogate escapes, and a UTF-8 byte order
  // mark in front.
  const char* good[] = {
      "{}", "[]", " 0 ", "-1.5e3", "\"\\u00e9\\ud83d\\ude00\\n\"", "{\"a\": [1, true, false, null, {\"b\": \"c\"}]}",
      "\xEF\xBB\xBF{\"a\": 1}",
  };
  for (const char* text : good) {
    JsonValue v;
    EXPECT_TRUE(ParseJson(text, v)) << text;
  }
  // Among these are near misses that a lenient reader would let through: a trailing comma, a
  // leading zero, a point with no digit after it, half a surrogate pair, a raw tab in a string and
  // a second value after the first.
  const char* bad[] = {
      "", "{", "{\"a\" 1}", "{\"a\": 1,}", "[1 2]", "01", "1.", "-", "tru", "\"a", "\"\\x\"", "\"\\ud800\"",
      "\"tab\tinside\"", "{} {}", "{'a': 1}", "NaN",
  };
  for (const char* text : bad) {
    JsonValue v;
    EXPECT_FALSE(ParseJson(text, v)) << text;
  }
  // Nesting as deep as a hostile file likes is refused, not followed down the stack.
  JsonValue v;
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']'), v));
  // 60 levels must still pass, so the limit on depth cannot be set lower than that.
  EXPECT_TRUE(ParseJson(std::string(60, '[') + std::string(60, ']'), v));

  ASSERT_TRUE(ParseJson("{\"s\": \"\\u00e9\\ud83d\\ude00\", \"n\": {\"m\": 12.5}, \"t\": true}", v));
  // The escapes become UTF-8. The pair d83d de00 is one character: 0x10000 + 0x3D * 0x400 + 0x200
  // = 0x1F600, four bytes.
  EXPECT_EQ(v.Member("s")->text, "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(v.At({"n", "m"})->number, 12.5);
  EXPECT_TRUE(v.Member("t")->boolean);
  // At gives a null pointer for a key that is not there, and also when the path goes on into a
  // value that is not an object, such as the string s. Callers have to test the result before
  // using it.
  EXPECT_EQ(v.At({"n", "x"}), nullptr);
  EXPECT_EQ(v.At({"s", "x"}), nullptr);
}

// A statement as the page writes it, with `change` made to its text.
std::string Statement(const std::string& from = "", const std::string& to = "") {
  std::string s =
      R"j({"actor":{"objectType":"Agent","name":"Léa","account":{"homePage":"file:///x.html","name":"Léa"}},)j"
      R"j("verb":{"id":"http://adlnet.gov/expapi/verbs/answered"},)j"
      R"j("object":{"objectType":"Activity","id":"urn:lacunier:exercice:0000002a",)j"
      R"j("definition":{"name":{"fr-FR":"FABLE.LXX (FABLE.LXO)"},"interactionType":"fill-in"}},)j"
      R"j("result":{"score":{"raw":80,"min":0,"max":100,"scaled":0.8},"completion":true,"duration":"PT1M3S",)j"
      R"j("extensions":{"urn:lacunier:resultat:mots-trouves":4,"urn:lacunier:resultat:propositions-sans-resultat":1,)j"
      R"j("urn:lacunier:resultat:consultations":2,"urn:lacunier:resultat:secondes":63}},)j"
      R"j("timestamp":"2026-01-05T09:03:07+01:00"})j";
  if (!from.empty()) {
    const std::size_t at = s.find(from);
    // A text that is not found would leave the statement whole and the case would test nothing, so
    // it is reported. The replacement is then skipped, because replace throws on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

TEST(ResultFiles, ReadOrLeftAside) {
  PupilResult r;
  ASSERT_EQ(ReadResultFile(Statement(), r), ResultFile::Read);
  EXPECT_EQ(r.name, "Léa");
  EXPECT_EQ(r.exercise, "FABLE.LXX (FABLE.LXO)");
  // The date is turned round to day, month, year, and the seconds and the offset are dropped:
  // 2026-01-05T09:03:07+01:00 gives 05/01/2026 09:03.
  EXPECT_EQ(r.date, "05/01/2026 09:03");
  EXPECT_EQ(r.score, 80);
  EXPECT_EQ(r.found, 4);
  EXPECT_EQ(r.misses, 1);
  EXPECT_EQ(r.consultations, 2);
  EXPECT_EQ(r.seconds, 63);

  struct Case {
    std::string text;
    ResultFile kind;
  };
  const std::string whole = Statement();
  // Damaged is a statement that bears the exercise's id and the expected verb but is cut short or
  // holds a value out of range. Foreign is anything else, even a ZIP whose bytes contain the id.
  // Removing the name touches the actor's own only: the account's is not followed by a comma, and
  // it does not stand in for the missing one.
  const Case cases[] = {
      {whole.substr(0, whole.size() - 20), ResultFile::Damaged},
      {Statement("\"raw\":80", "\"raw\":180"), ResultFile::Damaged},
      {Statement("\"raw\":80", "\"raw\":79.5"), ResultFile::Damaged},
      {Statement("\"name\":\"Léa\",", ""), ResultFile::Damaged},
      {Statement("2026-01-05T09:03", "hier"), ResultFile::Damaged},
      {Statement("\"urn:lacunier:resultat:secondes\":63", "\"urn:lacunier:resultat:secondes\":-1"), ResultFile::Damaged},
      {Statement("urn:lacunier:exercice:", "urn:ailleurs:"), ResultFile::Foreign},
      {Statement("verbs/answered", "verbs/completed"), ResultFile::Foreign},
      {"Penser aux copies.\n", ResultFile::Foreign},
      {"PK\x03\x04 ... urn:lacunier:exercice: ...", ResultFile::Foreign},
      {"{\"note\": \"ceci\"}", ResultFile::Foreign},
  };
  for (const Case& c : cases) {
    PupilResult ignored;
    EXPECT_EQ(ReadResultFile(c.text, ignored), c.kind) << c.text;
  }
}

TEST(ResultFiles, TheClassTableAsSpreadsheetsRead) {
  PupilResult a;
  a.name = "Zoé \"la grande\"; 2e";
  a.exercise = "FABLE.LXX (FABLE.LXO)";
  a.date = "05/01/2026 09:03";
  a.score = 80;
  a.found = 4;
  a.misses = 1;
  // 3725 = 1 * 3600 + 2 * 60 + 5, written 1:02:05. Minutes and seconds take two digits, hours as
  // many as needed.
  a.seconds = 3725;
  PupilResult b = a;
  // A spreadsheet would run a cell that begins with = or @ as a formula, so the table puts an
  // apostrophe before it.
  b.name = "=1+1";
  b.exercise = "@SOMME";
  b.seconds = 5;
  // Fields are separated by semicolons and lines end in CR LF. A field with a semicolon or a quote
  // in it is put in quotes, and its own quotes are doubled. Consultations is 0 because neither
  // result sets it.
  EXPECT_EQ(ClassTable({a, b}),
            "\xEF\xBB\xBFNom;Exercice;Date;Score sur 100;Mots trouvés;Propositions sans résultat;Consultations;Temps\r\n"
            "\"Zoé \"\"la grande\"\"; 2e\";FABLE.LXX (FABLE.LXO);05/01/2026 09:03;80;4;1;0;1:02:05\r\n"
            "'=1+1;'@SOMME;05/01/2026 09:03;80;4;1;0;0:00:05\r\n");
}

TEST(SiteManifest, ReadsBackWhatItWritesAndNothingElse) {
  // A file can have several hashes, as fable.html has here, and all of them must survive the round
  // trip.
  SiteManifest m = {{"index.html", {ContentHash("a")}}, {"fable.html", {ContentHash("b"), ContentHash("c")}}};
  SiteManifest back;
  ASSERT_TRUE(ParseSiteManifest(FormatSiteManifest(m), back));
  EXPECT_EQ(back, m);
  EXPECT_NE(ContentHash("a"), ContentHash("b"));
  const std::string header = "LACUNIER site 1\n";
  const std::string hash = ContentHash("a");
  // After the header, each line is a hash, a blank and a file name, closed by a line end. A name
  // may not be empty, be . or .., or lead to another folder, and the hash must be exact: one more
  // character spoils it.
  const std::string refused[] = {
      "", "mes notes\n", header + hash + " ../cours/FABLE.LXX\n", header + hash + " .\n", header + hash + " ..\n",
      header + hash + "x fable.html\n", header + hash + " fable.html",  // no line end: cut
      header + hash + " \n",
  };
  for (const std::string& text : refused) EXPECT_FALSE(ParseSiteManifest(text, back)) << text;
  // The header alone is a valid manifest of no files, and reading it must leave nothing in back
  // from an earlier read.
  EXPECT_TRUE(ParseSiteManifest(header, back));
  EXPECT_TRUE(back.empty());
}

TEST(ScormManifest, TheTitleEscaped) {
  const std::string manifest = ScormManifest("A<B & \"C\"", "LACUNIER-0", "index.html");
  // Each character is escaped once: an & treated after the < would give &amp;lt; and the title
  // would not be found.
  EXPECT_NE(manifest.find("<title>A&lt;B &amp; &quot;C&quot;</title>"), std::string::npos);
  // The title must not appear raw anywhere else in the manifest either.
  EXPECT_EQ(manifest.find("A<B"), std::string::npos);
}

}  // namespace
