#include "platforms/bilans.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "console/dos.h"
#include "console/hostfile.h"
#include "platforms/commandfolder.h"
#include "platforms/json.h"
#include "pupils/commandexercise.h"

namespace {

// What the page's result files carry (pupils/results.js).
const char kExercisePrefix[] = "urn:lacunier:exercice:";
const char kVerb[] = "http://adlnet.gov/expapi/verbs/answered";
const char kExtension[] = "urn:lacunier:resultat:";
// A result file is a few hundred bytes; a larger file is no result.
constexpr std::size_t kMaxResultBytes = 64 * 1024;

bool WholeNumber(const JsonValue* v, int low, int high, int& out) {
  if (v == nullptr || v->kind != JsonValue::Kind::Number) return false;
  // Range first, so that the cast is defined; a cast, not floor(), keeps the
  // program off the maths library (a third of a megabyte resident).
  if (!(v->number >= low && v->number <= high)) return false;
  if (static_cast<double>(static_cast<int>(v->number)) != v->number) return false;
  out = static_cast<int>(v->number);
  return true;
}

bool Text(const JsonValue* v, std::string& out) {
  if (v == nullptr || v->kind != JsonValue::Kind::String) return false;
  out = v->text;
  return true;
}

// "2026-01-05T09:03:00+01:00": the day and the minute as the pupil's clock
// gave them.
bool Timestamp(const std::string& t, std::string& shown, std::string& sortable) {
  auto digits = [&](std::size_t from, std::size_t n) {
    if (t.size() < from + n) return false;
    for (std::size_t i = from; i < from + n; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  };
  if (!digits(0, 4) || t[4] != '-' || !digits(5, 2) || t[7] != '-' || !digits(8, 2) || t[10] != 'T' ||
      !digits(11, 2) || t[13] != ':' || !digits(14, 2))
    return false;
  shown = t.substr(8, 2) + "/" + t.substr(5, 2) + "/" + t.substr(0, 4) + " " + t.substr(11, 5);
  sortable = t.substr(0, 16);
  return true;
}

// A field as a spreadsheet takes it: quoted when it holds the separator, a
// quote or a line end; a text that a spreadsheet would run as a formula
// begins with an apostrophe.
std::string Field(const std::string& s) {
  std::string v = s;
  if (!v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@' || v[0] == '\t' || v[0] == '\r'))
    v.insert(0, "'");
  if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
  std::string q = "\"";
  for (char c : v) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string Duration(int seconds) {
  char out[32];
  std::snprintf(out, sizeof out, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return out;
}

}  // namespace

ResultFile ReadResultFile(std::string_view bytes, PupilResult& out) {
  JsonValue s;
  // A JSON object that names one of our exercises, cut or spoilt since.
  const std::size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  const bool mentionsUs = start != std::string_view::npos && bytes[start] == '{' &&
                          bytes.find(kExercisePrefix) != std::string_view::npos;
  if (!ParseJson(bytes, s)) return mentionsUs ? ResultFile::Damaged : ResultFile::Foreign;
  std::string verb;
  std::string object;
  if (!Text(s.At({"verb", "id"}), verb) || verb != kVerb || !Text(s.At({"object", "id"}), object) ||
      !object.starts_with(kExercisePrefix))
    return ResultFile::Foreign;

  PupilResult r;
  std::string timestamp;
  const JsonValue* extensions = s.At({"result", "extensions"});
  auto count = [&](const char* name, int& field) {
    return extensions != nullptr && WholeNumber(extensions->Member(std::string(kExtension) + name), 0, 1 << 30, field);
  };
  if (!Text(s.At({"actor", "name"}), r.name) || !Text(s.At({"object", "definition", "name", "fr-FR"}), r.exercise) ||
      !Text(s.Member("timestamp"), timestamp) || !Timestamp(timestamp, r.date, r.sortDate) ||
      !WholeNumber(s.At({"result", "score", "raw"}), 0, 100, r.score) || !count("mots-trouves", r.found) ||
      !count("propositions-sans-resultat", r.misses) || !count("consultations", r.consultations) ||
      !count("secondes", r.seconds))
    return ResultFile::Damaged;
  out = std::move(r);
  return ResultFile::Read;
}

std::string ClassTable(const std::vector<PupilResult>& results) {
  std::string csv = "\xEF\xBB\xBF";
  csv += "Nom;Exercice;Date;Score sur 100;Mots trouvés;Propositions sans résultat;Consultations;Temps\r\n";
  for (const PupilResult& r : results) {
    csv += Field(r.name) + ";" + Field(r.exercise) + ";" + r.date + ";" + std::to_string(r.score) + ";" +
           std::to_string(r.found) + ";" + std::to_string(r.misses) + ";" + std::to_string(r.consultations) + ";" +
           Duration(r.seconds) + "\r\n";
  }
  return csv;
}

int MakeClassResults(int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fputs("Usage : lacunier --bilans DOSSIER [SORTIE]\n", stderr);
    return 1;
  }
  std::string folder;
  std::vector<std::string> names;
  if (!ReadCommandFolder(args[0], folder, names)) return 1;
  std::string output = count == 2 ? args[1] : folder + "bilans.csv";
  if (IsHostDirectory(output)) output += output.ends_with('/') ? "bilans.csv" : "/bilans.csv";
  std::vector<PupilResult> results;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    // Hidden files (a write under way among them) and the table itself.
    if (name.starts_with('.') || path == output) continue;
    std::string bytes;
    PupilResult r;
    ResultFile kind = ResultFile::Foreign;
    if (ReadHostFile(path, bytes, kMaxResultBytes) == kDosOk) kind = ReadResultFile(bytes, r);
    if (kind == ResultFile::Read) results.push_back(std::move(r));
    else if (kind == ResultFile::Damaged) Complain("\"" + path + "\" : résultat abîmé, laissé de côté.");
    else Complain("\"" + path + "\" n'est pas un résultat de LACUNIER, laissé de côté.");
  }
  std::stable_sort(results.begin(), results.end(), [](const PupilResult& a, const PupilResult& b) {
    return std::tie(a.exercise, a.name, a.sortDate) < std::tie(b.exercise, b.name, b.sortDate);
  });
  if (!WriteOutputFile(output, ClassTable(results))) return 1;
  std::puts(output.c_str());
  return 0;
}
