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
  Str255 name = TextName;
  if (!SaveDialog("Sauver", "TEXTE", name)) return Outcome::Cancelled;
  PathParts parts = SplitPath(name);
  // A failed write leaves the document where it was: the next F2 proposes
  // the old name in the old folder again.
  const Str255 previousDir = DocumentDir;
  const Str255 previousName = TextName;
  // A typed folder counts from the dialogs' folder, as in the open dialog,
  // and becomes the document's; the exercise follows the text there.
  const Str255 previousExerciseDir = ExerciseDir;
  const Str255 previousHeaderFolder = HeaderFolder;
  if (!parts.dir.empty()) {
    std::string dir = SplitPath(ExpandPath(ChosenPath(parts.dir))).dir;
    if (dir.size() > Str255::kMax) return Outcome::Failed;
    DocumentDir = dir;
    ExerciseDir.clear();
    HeaderFolder.clear();
  }
  if (parts.ext == "." || parts.ext == ".LXE" || parts.ext == ".LXX") parts.ext = ".LXO";
  TextName = FileNamePart(parts);
  if (!ExerciseName.empty()) MarksChanged = true;
  SavingNotice("Sauver", DocumentDir.view() + TextName.view());
  bool written = !TextName.empty() && WriteTextFile(DocumentDir.view() + TextName.view(), TextName);
  Delay(kSavedWaitMs);
  if (written) return Outcome::Written;
  DocumentDir = previousDir;
  TextName = previousName;
  ExerciseDir = previousExerciseDir;
  HeaderFolder = previousHeaderFolder;
  return Outcome::Failed;
}

Outcome SaveExercise() {
  // The header holds the text's name alone, as a file can have it.
  if (!IsValid83Name(TextName) && !To83Name(TextName).empty()) TextName = To83Name(TextName);
  if (ExerciseName.empty()) {
    std::size_t dot = TextName.find('.');
    ExerciseName = std::string(TextName.substr(0, dot == std::string_view::npos ? 0 : dot + 1)) + "LXX";
  }
  Str255 name = ExerciseName;
  if (!SaveDialog("Sauver", "EXERCICE", name)) return Outcome::Cancelled;
  // Whatever folder was typed.
  PathParts parts = SplitPath(name);
  parts.ext = ".LXX";
  ExerciseName = FileNamePart(parts);
  // Where it was read when it names a text in another folder, else beside
  // its text.
  const Str255& dir = ExerciseDir.empty() ? DocumentDir : ExerciseDir;
  SavingNotice("Sauver", dir.view() + ExerciseName.view());
  bool carriesRules = RulesLoaded || RulesAttached;
  bool written = WriteExerciseFile(dir.view() + ExerciseName.view(), HeaderFolder.view());
  if (written && carriesRules) RulesLoaded = true;
  Delay(kSavedWaitMs);
  return written ? Outcome::Written : Outcome::Failed;
}

}  // namespace

void SaveDocument() {
  // A cancelled dialog leaves every flag as it was. A file that could not be
  // written is reported and leaves the flags set, so the menu still offers
  // to save; the previous file on disk is whole.
  if (TextChanged) {
    Outcome o = SaveText();
    if (o == Outcome::Cancelled) return;
    if (o == Outcome::Failed) {
      ShowMessage(kMessageCannotSave);
      return;
    }
  }
  if (MarksChanged || RulesAttached) {
    Outcome o = SaveExercise();
    if (o == Outcome::Cancelled) return;
    if (o == Outcome::Failed) {
      ShowMessage(kMessageCannotSave);
      return;
    }
  }
  TextChanged = false;
  MarksChanged = false;
  RulesAttached = false;
}
