/*
 * Runs both export commands through MakePlatformExport, their differences held in two constant
 * Format records. The exercise is loaded into shared state, which the layout, the title and the
 * rules are then taken from, so loading must come first. The file's bytes are built whole in
 * memory before being written, and the lost rules are told last.
 */
#include "platforms/platformcommand.h"

#include <cstdio>
#include <string>

#include "documents/document.h"
#include "platforms/h5p.h"
#include "platforms/lostrules.h"
#include "platforms/moodle.h"
#include "pupils/commandexercise.h"
#include "pupils/pagewriter.h"
#include "rules/rulesrecord.h"

namespace {

struct Format {
  const char* option;     // "--moodle"
  const char* name;       // as the teacher knows it, in the messages
  const char* extension;  // of the file written
  const char* noGap;      // why an exercise without a gap is refused
  std::string (*build)(const SheetLayout& sheet, std::string_view title);
  // When false, TellWhatIsLost also counts the pages left out.
  bool keepsPagesWithoutGap;
};

void TellWhatIsLost(const Format& format, const SheetLayout& sheet) {
  std::string told = std::string("lacunier : ") + format.name + " ne reprend pas ces règles de l'exercice :\n";
  for (const std::string& rule : RulesNotCarried(Doc.rules)) told += "  - " + rule + "\n";
  if (!format.keepsPagesWithoutGap) {
    // The count is H5P's own, so a further format that drops pages would need its own. With 4
    // pages and 3 blocks, one page is told as left aside.
    const int left = static_cast<int>(sheet.pages.size()) - H5pBlockCount(sheet);
    if (left > 0)
      told += "lacunier : " + std::to_string(left) + (left > 1 ? " pages sans trou sont laissées" : " page sans trou est laissée") +
              " de côté : un bloc de texte n'y a de sens qu'avec un trou.\n";
  }
  std::fputs(told.c_str(), stderr);
}

int MakePlatformExport(const Format& format, int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fprintf(stderr, "Usage : lacunier %s EXERCICE [SORTIE]\n", format.option);
    return 1;
  }
  std::string folder;
  if (!LoadCommandExercise(args[0], folder)) return 1;
  if (RefuseExerciseWithoutGap()) {
    Complain(format.noGap);
    return 1;
  }
  const SheetLayout sheet = LayOutSheet();
  const std::string bytes = format.build(sheet, CommandExerciseTitle());
  // Null stands for an output path not given.
  const int code = WriteCommandOutput(count == 2 ? args[1] : nullptr, folder, format.extension, bytes);
  // Told only once the file is written; after a failure the error stands alone on stderr.
  if (code == 0) TellWhatIsLost(format, sheet);
  return code;
}

// The fields are given by position, so these records must follow the order of Format.
const Format kMoodle = {"--moodle", "Moodle", ".xml", "Moodle refuse une question cloze sans réponse.",
                        BuildMoodleXml, true};
const Format kH5p = {"--h5p", "H5P", ".h5p", "un Texte à trous H5P demande au moins un trou.", BuildH5pPackage,
                     false};

}  // namespace

int MakeMoodleQuiz(int count, const char* const* args) { return MakePlatformExport(kMoodle, count, args); }
int MakeH5pPackage(int count, const char* const* args) { return MakePlatformExport(kH5p, count, args); }
