#include "pupils/pagecommand.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/bstring.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/hostfile.h"
#include "files/dialogs.h"
#include "documents/document.h"
#include "documents/mainloop.h"
#include "documents/message.h"
#include "pupils/pagewriter.h"
#include "rules/rulesrecord.h"

namespace {

// The first message the readers gave, with the name it was about.
int messageKind = 0;
Str<30> messageName;

void KeepMessage(int kind) {
  if (messageKind != 0) return;
  messageKind = kind;
  messageName = OpenName;
}

void Complain(const std::string& what) {
  std::string line = "lacunier : " + what + "\n";
  std::fputs(line.c_str(), stderr);
}

std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

std::string ReadingComplaint() {
  switch (messageKind) {
    case kMessageNotFound: return "fichier " + Quoted(messageName) + " non trouvé.";
    case kMessageWrongFile: return Quoted(messageName) + " : Fichier incorrect";
    default: return "fichier " + Quoted(messageName) + " illisible.";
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

// The page's name beside the exercise: the exercise's name in lower case,
// with ".html".
std::string DefaultPageName() {
  std::string_view name = ExerciseName.empty() ? TextName.view() : ExerciseName.view();
  std::string page(name.substr(0, name.find('.')));
  for (char& c : page)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Cp437ToUtf8(page) + ".html";
}

// A name the program's own files have: a page must not replace a text, an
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

int MakePupilsPage(int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fputs("Usage : lacunier --page EXERCICE [SORTIE]\n", stderr);
    return 1;
  }
  const std::string exercise = args[0];
  const std::size_t slash = exercise.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : exercise.substr(0, slash + 1);
  const std::string name = exercise.substr(folder.size());
  if (name.empty()) {
    Complain("nom d'exercice manquant dans \"" + exercise + "\".");
    return 1;
  }

  // The exercise's folder is drive C: for the readers: the text an
  // exercise names, and LACUNEX.CFG, are looked up beside it.
  ResetProgramState();
  SetDriveRoot(folder.empty() ? "." : folder);
  messageKind = 0;
  ReceiveMessage = KeepMessage;
  // The program only sees names of the 8.3 form: another would never be found.
  const std::string dosName = Cp437(name);
  if (!IsValid83Name(UpperCase<255>(dosName).view())) {
    Complain("\"" + name + "\" n'est pas un nom de fichier de LACUNIER (8 caractères au plus, un point, 3 au plus).");
    return 1;
  }
  OpenName = UpperCase<30>(dosName);
  ResolveBareName();
  TextName = OpenName;
  bool read = ReadDocumentPages();
  if (read && !RulesLoaded) {
    // Without LACUNEX.CFG the code stays empty: that has a meaning too.
    int kept = messageKind;
    ReadRulesSettings();
    messageKind = kept;
  }
  ReceiveMessage = nullptr;
  if (!read || messageKind != 0) {
    if (messageKind == 0) messageName = OpenName;
    Complain(ReadingComplaint());
    return 1;
  }
  ParseRulesCode();

  Str255 title = ExerciseName.empty() ? TextName.view() : ExerciseName.view();
  if (!ExerciseName.empty()) title += " (" + TextName.str() + ")";
  const std::string page = BuildPupilsPage(title);

  std::string path = count == 2 ? args[1] : folder + DefaultPageName();
  if (count == 2 && (path.ends_with('/') || IsHostDirectory(path))) {
    if (!path.ends_with('/')) path += '/';
    path += DefaultPageName();
  }
  if (IsProgramFileName(path)) {
    Complain("\"" + path + "\" est un fichier de LACUNIER : la page ne le remplace pas.");
    return 1;
  }
  if (int error = WriteHostFile(path, page); error != kDosOk) {
    Complain(WritingComplaint(path, error));
    return 1;
  }
  std::puts(path.c_str());
  return 0;
}
