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
#include "editor/edittext.h"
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
  if (OpenName.contains('.')) return;
  const Str<30> bare = OpenName;
  for (std::string_view ext : {".LXX", ".LXD", ".LXO"}) {
    OpenName = bare.view();
    OpenName += ext;
    if (FileExists(OpenName)) return;
  }
  OpenName = bare;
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
  OpenName = UpperCase<30>(dosName);
  ResolveBareName();
  TextName = OpenName;
  const LoadResult load = ReadDocumentPages();
  // Records that stopped being readable spoil the exercise as much as a
  // text that cannot be read: the first problem is told.
  if (load.records || !load.ok()) {
    Complain(ReadingComplaint(load.records ? load.records : load.failure));
    return false;
  }
  // Without LACUNEX.CFG the code stays empty: that has a meaning too.
  if (!RulesLoaded) ReadRulesSettings();
  ParseRulesCode();
  return true;
}

std::string CommandExerciseTitle() {
  Str255 title = ExerciseName.empty() ? TextName.view() : ExerciseName.view();
  if (!ExerciseName.empty()) title += " (" + TextName.str() + ")";
  return title.str();
}

std::string CommandExerciseStem() {
  std::string_view name = ExerciseName.empty() ? TextName.view() : ExerciseName.view();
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
  if (IsProgramFileName(path)) {
    Complain("\"" + path + "\" est un fichier de LACUNIER : la page ne le remplace pas.");
    return 1;
  }
  if (int error = WriteHostFile(path, bytes); error != kDosOk) {
    Complain(WritingComplaint(path, error));
    return 1;
  }
  std::puts(path.c_str());
  return 0;
}
