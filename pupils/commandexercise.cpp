#include "pupils/commandexercise.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/bstring.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/hostfile.h"
#include "documents/document.h"
#include "documents/documentload.h"
#include "documents/textstore.h"
#include "editor/edittext.h"
#include "editor/textchars.h"
#include "files/dialogs.h"
#include "files/workdir.h"
#include "rules/rulesrecord.h"

namespace {

std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

// What the screen's messages say, on one line.
std::string ReadingComplaint(const ReadProblem& problem) {
  switch (problem.error) {
    case ReadError::NotFound: return "fichier " + Quoted(problem.name) + " non trouvé.";
    case ReadError::WrongFile: return Quoted(problem.name) + " : Fichier incorrect";
    default: return "fichier " + Quoted(problem.name) + " illisible.";
  }
}

std::string WritingComplaint(const std::string& path, int error) {
  std::string why;
  switch (error) {
    case kDosDiskFull: why = " : disque plein"; break;
    case kDosAccessDenied: why = " : accès refusé"; break;
    case kDosPathNotFound: why = " : dossier introuvable"; break;
    case kHostNotAFile: why = " : ce n'est pas un fichier ordinaire"; break;
    default: break;
  }
  return "impossible d'écrire \"" + path + "\"" + why + ".";
}

template <std::size_t N>
Str<N> UpperCase(std::string_view s) {
  Str<N> r = s;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
  return r;
}

// A bare name is looked up as the open dialog's choice is: with ".LXX",
// ".LXD", then ".LXO".
void ResolveBareName() {
  if (Doc.openName.contains('.')) return;
  const Str<30> bare = Doc.openName;
  for (std::string_view ext : {".LXX", ".LXD", ".LXO"}) {
    Doc.openName = bare.view();
    Doc.openName += ext;
    if (FileExists(Doc.openName)) return;
  }
  Doc.openName = bare;
}

// A name the program's own files have: an export must not replace a text, an
// exercise, a word list or the rules settings.
bool IsProgramFileName(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext.starts_with("._") || ext == ".LXO" || ext == ".LXD" || ext == ".LXX" || ext == ".LXE" ||
         ext == ".CFG";
}

}  // namespace

void Complain(const std::string& what) {
  std::string line = "lacunier : " + what + "\n";
  std::fputs(line.c_str(), stderr);
}

bool LoadCommandExercise(const std::string& exercise, std::string& folder) {
  const std::size_t slash = exercise.rfind('/');
  folder = slash == std::string::npos ? "" : exercise.substr(0, slash + 1);
  const std::string name = exercise.substr(folder.size());
  if (name.empty()) {
    Complain("nom d'exercice manquant dans \"" + exercise + "\".");
    return false;
  }

  ClearDocument();
  ClearEditSession();
  WorkDir.clear();
  SetDriveRoot(folder.empty() ? "." : folder);
  // The program only sees names of the 8.3 form: another would never be found.
  const std::string dosName = Cp437(name);
  if (!IsValid83Name(UpperCase<255>(dosName).view())) {
    Complain("\"" + name + "\" n'est pas un nom de fichier de LACUNIER (8 caractères au plus, un point, 3 au plus).");
    return false;
  }
  Doc.openName = UpperCase<30>(dosName);
  ResolveBareName();
  const Str<30> given = Doc.openName;
  Doc.textName = Doc.openName;
  const LoadResult load = ReadDocumentPages();
  // Records that stopped being readable spoil the exercise as much as a
  // text that cannot be read: the first problem is told.
  if (load.records || !load.ok()) {
    ReadProblem problem = load.records ? load.records : load.failure;
    // An exercise that names no text (an empty file among them) is no
    // exercise: the complaint names the file given, not an empty name.
    if (problem.error == ReadError::NotFound && problem.name.empty()) problem = {ReadError::WrongFile, given};
    Complain(ReadingComplaint(problem));
    return false;
  }
  // Without LACUNEX.CFG the code stays empty: that has a meaning too.
  if (!RulesLoaded) ReadRulesSettings();
  ParseRulesCode(Doc.rules);
  return true;
}

bool CommandExerciseHasGap() {
  for (int i = 1; i <= Doc.store.LineCount; ++i) {
    const LineText& line = Doc.store.Lines[i];
    const LineText& marks = Doc.store.Marks[i];
    for (std::size_t k = 0; k < line.size(); ++k) {
      // A word is a gap by the mark of its first letter.
      if (!IsWordLetter(line[k]) || (k > 0 && IsWordLetter(line[k - 1]))) continue;
      if (k >= marks.size() || marks[k] != Marked) return true;
    }
  }
  return false;
}

bool RefuseExerciseWithoutGap() {
  if (CommandExerciseHasGap()) return false;
  Complain("\"" + Cp437ToUtf8(Doc.exerciseName.empty() ? Doc.textName.view() : Doc.exerciseName.view()) +
           "\" : aucun mot à trouver, tous les mots du texte sont montrés.");
  return true;
}

std::string CommandExerciseTitle() {
  Str255 title = Doc.exerciseName.empty() ? Doc.textName.view() : Doc.exerciseName.view();
  if (!Doc.exerciseName.empty()) title += " (" + Doc.textName.str() + ")";
  return title.str();
}

std::string CommandExerciseName() {
  std::string_view name = Doc.textName.view();
  const std::size_t folder = name.find_last_of("\\/:");
  if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
  std::string out(name.substr(0, name.find('.')));
  for (std::size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (c == '_') c = ' ';
    else if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string CommandExerciseStem() {
  std::string_view name = Doc.exerciseName.empty() ? Doc.textName.view() : Doc.exerciseName.view();
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Cp437ToUtf8(stem);
}

int WriteCommandOutput(const char* output, const std::string& folder, std::string_view extension,
                       std::string_view bytes) {
  const std::string defaultName = CommandExerciseStem() + std::string(extension);
  std::string path = output == nullptr ? folder + defaultName : output;
  if (output != nullptr && (path.ends_with('/') || IsHostDirectory(path))) {
    if (!path.ends_with('/')) path += '/';
    path += defaultName;
  }
  if (!WriteOutputFile(path, bytes)) return 1;
  std::puts(path.c_str());
  return 0;
}

bool WriteOutputFile(const std::string& path, std::string_view bytes) {
  // A link is written through: the file it leads to must not be one of ours either.
  const std::string target = HostWriteTarget(path);
  if (IsProgramFileName(path) || IsProgramFileName(target)) {
    Complain("\"" + (IsProgramFileName(path) ? path : target) + "\" est un fichier de LACUNIER : la page ne le remplace pas.");
    return false;
  }
  if (int error = WriteHostFile(path, bytes); error != kDosOk) {
    Complain(WritingComplaint(path, error));
    return false;
  }
  return true;
}
