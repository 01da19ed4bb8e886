/*
 * Turns a laid-out sheet into the two JSON files of an H5P package and zips them. SheetAsHtml
 * walks the pages and calls back Shown for visible text and Gap for a missing word; the HTML it
 * returns then goes through AppendJsonUtf8, so markup is escaped first and JSON second. Commas and
 * braces are written by hand around AppendField, so a field added to a builder needs its own
 * comma. Nothing is kept between calls: H5pBlockCount converts the pages again.
 */
#include "platforms/h5p.h"

#include <utility>

#include "console/cp437.h"
#include "documents/textstore.h"
#include "platforms/sheethtml.h"
#include "platforms/zip.h"
#include "pupils/jsonwriter.h"

namespace {

// A page gives at most one block, so bounding the pages at compile time bounds the blocks too.
static_assert(kMaxPages <= 31, "H5P.Blanks takes at most 31 text blocks");

// The content type finds its gaps by the asterisks of the block's HTML and
// has no escape for one: a shown "*" is a character reference.
std::string Shown(std::string_view utf8) {
  std::string out;
  // The star is replaced after EscapedMarkup has run: done before, the "&" of "&#42;" would itself
  // be escaped and the pupil would read the reference as text.
  for (char c : EscapedMarkup(utf8)) out += c == '*' ? std::string("&#42;") : std::string(1, c);
  return out;
}

// Inside "*...*" it splits the answer at ":" (a tip) and "/" (another
// answer) and only then decodes entities: those two and "*" as references.
std::string Gap(std::string_view word) {
  std::string answer;
  // "et/ou" comes out as "*et&#47;ou*", one answer instead of two.
  for (char c : EscapedMarkup(word)) {
    switch (c) {
      case '*': answer += "&#42;"; break;
      case '/': answer += "&#47;"; break;
      case ':': answer += "&#58;"; break;
      default: answer += c;
    }
  }
  // The delimiters are added last, so they are the only bare asterisks in the result.
  return "*" + answer + "*";
}

// The labels a pupil sees, in French; the content type fills in :ans, @num,
// @total, :num, :total, @score.
const std::pair<const char*, const char*> kLabels[] = {
    {"showSolutions", "Voir la solution"},
    {"tryAgain", "Recommencer"},
    {"checkAnswer", "Vérifier"},
    {"submitAnswer", "Envoyer"},
    {"notFilledOut", "Remplissez toutes les cases pour voir la solution."},
    {"answerIsCorrect", "« :ans » est juste."},
    {"answerIsWrong", "« :ans » n'est pas le mot attendu."},
    {"answeredCorrectly", "Réponse juste"},
    {"answeredIncorrectly", "Réponse fausse"},
    {"solutionLabel", "Le mot attendu :"},
    {"inputLabel", "Case @num sur @total"},
    {"inputHasTipLabel", "Un indice est disponible"},
    {"tipLabel", "Indice"},
    {"scoreBarLabel", "Vous avez :num points sur :total"},
    {"a11yCheck", "Vérifier les réponses : chaque case sera marquée juste, fausse ou sans réponse."},
    {"a11yShowSolution", "Voir la solution : chaque case montrera le mot attendu."},
    {"a11yRetry", "Recommencer : toutes les cases seront vidées."},
    // Declared under this name; the content type's code reads a11yHeader.
    {"a11yCheckingModeHeader", "Mode vérification"},
    {"a11yHeader", "Mode vérification"},
};

// Writes one "name":"value" pair without a comma; the caller puts the separators.
void AppendField(std::string& json, const char* name, std::string_view utf8) {
  AppendJsonUtf8(json, name);
  json += ':';
  AppendJsonUtf8(json, utf8);
}

std::string Dialog(const char* header, const char* body, const char* confirm) {
  std::string json = "{";
  AppendField(json, "header", header);
  json += ',';
  AppendField(json, "body", body);
  json += ',';
  AppendField(json, "cancelLabel", "Annuler");
  json += ',';
  AppendField(json, "confirmLabel", confirm);
  return json + "}";
}

}  // namespace

int H5pBlockCount(const SheetLayout& sheet) {
  int blocks = 0;
  // The same test as in BuildH5pContent, so the count equals the entries of "questions".
  for (const HtmlPage& page : SheetAsHtml(sheet, {Shown, Gap}))
    if (page.gaps > 0) ++blocks;
  return blocks;
}

std::string BuildH5pContent(const SheetLayout& sheet) {
  std::string json = "{";
  AppendField(json, "text", "<p>Complétez le texte : écrivez dans chaque case le mot qui manque.</p>");
  json += ",\"questions\":[";
  bool first = true;
  for (const HtmlPage& page : SheetAsHtml(sheet, {Shown, Gap})) {
    // Skipped before the comma is written: pages with 0, 2 and 1 gaps give two blocks and a single
    // comma between them.
    if (page.gaps == 0) continue;
    if (!first) json += ',';
    first = false;
    AppendJsonUtf8(json, page.html);
  }
  json += "]";
  for (const auto& [name, label] : kLabels) {
    // The comma can come first each time because "questions" always precedes the labels, even as
    // an empty array.
    json += ',';
    AppendField(json, name, label);
  }
  json +=
      ",\"behaviour\":{\"enableRetry\":true,\"enableSolutionsButton\":true,\"enableCheckButton\":true,"
      "\"autoCheck\":false,\"caseSensitive\":false,\"showSolutionsRequiresInput\":true,"
      "\"separateLines\":false,\"confirmCheckDialog\":false,\"confirmRetryDialog\":false,"
      "\"acceptSpellingErrors\":false}";
  json += ",\"confirmCheck\":" + Dialog("Terminer ?", "Voulez-vous vraiment terminer ?", "Terminer");
  json += ",\"confirmRetry\":" + Dialog("Recommencer ?", "Voulez-vous vraiment recommencer ?", "Recommencer");
  json += ",\"overallFeedback\":[{\"from\":0,\"to\":100,";
  AppendField(json, "feedback", "Vous avez trouvé @score mots sur @total.");
  json += "}]}";
  return json;
}

std::string BuildH5pMetadata(std::string_view title) {
  std::string json = "{";
  // The title is converted to UTF-8 but gets no markup escaping, only that of a JSON string.
  AppendField(json, "title", Cp437ToUtf8(title));
  json +=
      ",\"language\":\"fr\",\"defaultLanguage\":\"fr\",\"mainLibrary\":\"H5P.Blanks\","
      "\"embedTypes\":[\"iframe\"],\"license\":\"U\","
      "\"preloadedDependencies\":[{\"machineName\":\"H5P.Blanks\",\"majorVersion\":1,\"minorVersion\":14}]}";
  return json;
}

std::string BuildH5pPackage(const SheetLayout& sheet, std::string_view title) {
  return BuildZip({{"h5p.json", BuildH5pMetadata(title)}, {"content/content.json", BuildH5pContent(sheet)}});
}
