#include "program/savedocument.h"

#include "console/console.h"
#include "console/dos.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "files/dialogs.h"
#include "files/workdir.h"
#include "program/message.h"
#include "rules/rulesrecord.h"

namespace {

constexpr int kSavedWaitMs = 1500;

enum class Outcome { Cancelled, Failed, Written };

// The name and extension part of a typed name, in the 8.3 form the file will
// really get, so that the name kept (and the text's scrambling key) is the
// file's own.
std::string FileNamePart(const PathParts& parts) {
  return To83Name(parts.name + parts.ext);
}

Outcome SaveText() {
  Str255 name = Doc.textName;
  if (!SaveDialog("Sauver", "TEXTE", name)) return Outcome::Cancelled;
  PathParts parts = SplitPath(name);
  // A typed folder counts from the dialogs' folder, as in the open dialog,
  // and becomes the document's; the exercise follows the text there. The
  // document takes its new place and name only once the file is written: a
  // failed write leaves it where it was, and the next F2 proposes the old
  // name in the old folder again.
  Str255 dir = Doc.dir;
  const bool moved = !parts.dir.empty();
  if (moved) {
    const std::string typed = SplitPath(ExpandPath(ChosenPath(parts.dir))).dir;
    if (typed.size() > Str255::kMax) return Outcome::Failed;
    dir = typed;
  }
  if (parts.ext == "." || parts.ext == ".LXE" || parts.ext == ".LXX") parts.ext = ".LXO";
  const Str255 text{std::string_view(FileNamePart(parts))};
  SavingNotice("Sauver", dir.view() + text.view());
  const bool written = !text.empty() && WriteTextFile(dir.view() + text.view(), text);
  Delay(kSavedWaitMs);
  if (!written) return Outcome::Failed;
  Doc.dir = dir;
  Doc.textName = text;
  if (moved) {
    Doc.exerciseDir.clear();
    Doc.headerFolder.clear();
  }
  // The exercise names its text: it is written again under the new name.
  if (!Doc.exerciseName.empty()) Doc.marksChanged = true;
  return Outcome::Written;
}

Outcome SaveExercise() {
  // The header holds the text's name alone, as a file can have it.
  if (!IsValid83Name(Doc.textName) && !To83Name(Doc.textName).empty()) Doc.textName = To83Name(Doc.textName);
  if (Doc.exerciseName.empty()) {
    std::size_t dot = Doc.textName.find('.');
    Doc.exerciseName = std::string(Doc.textName.substr(0, dot == std::string_view::npos ? 0 : dot + 1)) + "LXX";
  }
  Str255 name = Doc.exerciseName;
  if (!SaveDialog("Sauver", "EXERCICE", name)) return Outcome::Cancelled;
  // Whatever folder was typed.
  PathParts parts = SplitPath(name);
  parts.ext = ".LXX";
  Doc.exerciseName = FileNamePart(parts);
  // Where it was read when it names a text in another folder, else beside
  // its text.
  const Str255& dir = Doc.exerciseDir.empty() ? Doc.dir : Doc.exerciseDir;
  SavingNotice("Sauver", dir.view() + Doc.exerciseName.view());
  bool carriesRules = RulesLoaded || RulesAttached;
  bool written = WriteExerciseFile(dir.view() + Doc.exerciseName.view(), Doc.headerFolder.view());
  if (written && carriesRules) RulesLoaded = true;
  Delay(kSavedWaitMs);
  return written ? Outcome::Written : Outcome::Failed;
}

}  // namespace

void SaveDocument() {
  // A cancelled dialog leaves every flag as it was. A file that could not be
  // written is reported and leaves the flags set, so the menu still offers
  // to save; the previous file on disk is whole.
  if (Doc.textChanged) {
    Outcome o = SaveText();
    if (o == Outcome::Cancelled) return;
    if (o == Outcome::Failed) {
      ShowMessage(kMessageCannotSave);
      return;
    }
  }
  if (Doc.marksChanged || RulesAttached) {
    Outcome o = SaveExercise();
    if (o == Outcome::Cancelled) return;
    if (o == Outcome::Failed) {
      ShowMessage(kMessageCannotSave);
      return;
    }
  }
  Doc.textChanged = false;
  Doc.marksChanged = false;
  RulesAttached = false;
}
