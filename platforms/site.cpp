/*
 * Turns a folder's exercises into pupils' pages plus an index, and can be run again over the same
 * output. MakeClassSite loads the exercises one at a time through the shared document state,
 * collects finished pages in memory, sorts them and only then writes. The manifest maps each file
 * name to content hashes, and it decides whether an existing file may be replaced or removed. It
 * is written twice: before the pages with old and new hashes together, and afterwards with what
 * was kept.
 */
#include "platforms/site.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/hostfile.h"
#include "documents/document.h"
#include "platforms/commandfolder.h"
#include "platforms/sheethtml.h"
#include "pupils/commandexercise.h"
#include "pupils/pagewriter.h"

// The header's extern declaration gives this constant external linkage; without that include a
// const array would be private to this unit.
const char kSiteManifestName[] = ".lacunier-site";

namespace {

// Compared as a whole prefix, so changing even the number makes ParseSiteManifest refuse the
// folders already written.
const char kManifestHeader[] = "LACUNIER site 1\n";
constexpr std::size_t kMaxPageBytes = 8 * 1024 * 1024;

// A page ready to be written; index.html travels as one too, with only its name and bytes filled.
struct SitePage {
  std::string file;   // "fable.html"
  std::string title;     // the page's heading, code page 437
  std::string exercise;  // the exercise's file name
  std::string rules;  // UTF-8
  std::string bytes;
};

// Compares the last four characters in upper case, so "fable.lxe" passes while "FABLE.LXD" does
// not. Only ASCII letters are folded.
bool IsExerciseName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".LXX" || ext == ".LXE";
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A file name as a relative link: every byte but the unreserved ones
// percent-encoded.
std::string LinkTo(const std::string& file) {
  // The unsigned loop variable keeps both table indexes within 0 to 15 for bytes above 127: "é" in
  // UTF-8 becomes "%C3%A9", a space "%20".
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : file) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Expects pages sorted by title, since a shared title is detected by looking at the two neighbours
// only.
std::string IndexPage(const std::vector<SitePage>& pages) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<meta name=\"referrer\" content=\"no-referrer\">\n<meta name=\"generator\" content=\"LACUNIER\">\n"
      "<title>Exercices</title>\n<style>\n"
      "body { margin: 0; font-family: system-ui, sans-serif; font-size: 112.5%; line-height: 1.5; color: #111; background: #fff; }\n"
      "main { max-width: 54rem; margin: 0 auto; padding: 1rem; }\n"
      "ul { list-style: none; padding: 0; }\n"
      "li { border-top: 2px solid #111; padding: 0.6rem 0; }\n"
      "a { font-weight: 700; font-size: 1.2rem; color: #0b4f9c; overflow-wrap: anywhere; }\n"
      "a:focus-visible { outline: 3px solid #000; outline-offset: 2px; box-shadow: 0 0 0 6px #ffd400; }\n"
      "p { margin: 0.2rem 0 0; }\n"
      "</style>\n</head>\n<body>\n<main>\n<h1>Exercices</h1>\n";
  if (pages.empty()) {
    html += "<p>Aucun exercice.</p>\n";
  } else {
    html += "<ul>\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const SitePage& p = pages[i];
      // Two exercises of one text share its name: their files tell them apart.
      const bool shared = (i > 0 && pages[i - 1].title == p.title) ||
                          (i + 1 < pages.size() && pages[i + 1].title == p.title);
      // Conversion comes before escaping, because EscapedMarkup takes UTF-8 and the title is in
      // code page 437.
      std::string label = Cp437ToUtf8(p.title);
      if (shared) label += " (" + p.exercise + ")";
      // The link needs no escaping: LinkTo leaves only letters, digits, "-", ".", "_", "~" and
      // "%".
      html += "<li><a href=\"" + LinkTo(p.file) + "\">" + EscapedMarkup(label) + "</a>\n<p>" +
              EscapedMarkup(p.rules) + "</p></li>\n";
    }
    html += "</ul>\n";
  }
  return html + "</main>\n</body>\n</html>\n";
}

// Whether the file at path is one the site wrote: there, and as it wrote it.
bool IsOurs(const std::string& path, const std::set<std::string>* hashes) {
  // Null means the manifest has no entry for the name, so a file found there belongs to someone
  // else. A file that cannot be read counts the same way.
  if (hashes == nullptr) return false;
  std::string bytes;
  return ReadHostFile(path, bytes, kMaxPageBytes) == kDosOk && hashes->contains(ContentHash(bytes));
}

}  // namespace

std::string RulesInWords(const RulesRecord& r) {
  std::string s = r.placedWord ? "Mot placé" : "Découverte";
  s += r.symbolScreen ? " ; mots symbolisés, ponctuation présente" : " ; écran vide";
  s += r.letterGroups ? " ; groupes de lettres permis" : " ; mots entiers";
  if (r.initialDisplay) {
    // The display time is stored in tens of seconds: 3 gives "30 secondes". Zero with
    // initialDisplay set means reading without a time limit.
    s += r.displayTens > 0 ? " ; lecture du texte pendant " + Plural(r.displayTens * 10, "seconde", "secondes")
                           : " ; lecture du texte à volonté";
  }
  if (r.consultations > 0) {
    s += " ; " + Plural(r.consultations, "consultation", "consultations") + " de " +
         Plural(r.consultSeconds, "seconde", "secondes");
  } else {
    s += " ; pas de consultation";
  }
  return s + ".";
}

std::string ContentHash(std::string_view bytes) {
  // This is 64-bit FNV-1a: xor the byte, then multiply, with unsigned overflow wrapping. Changing
  // it would make pages already listed look foreign.
  uint64_t h = 14695981039346656037ull;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char out[24];
  // Zero padding gives exactly 16 digits, the fixed width ParseSiteManifest cuts at.
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string FormatSiteManifest(const SiteManifest& manifest) {
  std::string out = kManifestHeader;
  // One line per hash, so a name with two hashes appears twice. Map and set order make equal
  // manifests give equal bytes.
  for (const auto& [name, hashes] : manifest)
    for (const std::string& hash : hashes) out += hash + " " + name + "\n";
  return out;
}

bool ParseSiteManifest(std::string_view bytes, SiteManifest& manifest) {
  // On a false return the manifest may hold the lines read before the bad one, so callers must
  // drop it.
  manifest.clear();
  if (!bytes.starts_with(kManifestHeader)) return false;
  bytes.remove_prefix(sizeof kManifestHeader - 1);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // The last line must end with a newline too; a list cut in mid-line is refused.
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    // A name is a file of the folder itself, never a path.
    if (line.size() < 18 || line[16] != ' ' || line.substr(17).find('/') != std::string_view::npos ||
        line.substr(17) == "." || line.substr(17) == "..")
      return false;
    // Sixteen digits, a space and at least one name character make the minimum of 18. Repeated
    // names gather their hashes in one set.
    manifest[std::string(line.substr(17))].insert(std::string(line.substr(0, 16)));
  }
  return true;
}

int MakeClassSite(int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fputs("Usage : lacunier --site DOSSIER [SORTIE]\n", stderr);
    return 1;
  }
  std::string folder;
  std::vector<std::string> names;
  if (!ReadCommandFolder(args[0], folder, names)) return 1;
  std::string site = count == 2 ? args[1] : folder + "site";
  if (!site.ends_with('/')) site += '/';
  // The folder is created under its name without the slash, while later paths rely on the slash
  // being there.
  if (int error = MakeHostFolder(site.substr(0, site.size() - 1)); error != kDosOk) {
    Complain("impossible de créer le dossier \"" + site + "\".");
    return 1;
  }
  // What the site wrote before. A manifest that is not ours stops it all:
  // nothing tells which files may be replaced.
  SiteManifest before;
  const std::string manifestPath = site + kSiteManifestName;
  if (HostPathExists(manifestPath)) {
    std::string bytes;
    if (ReadHostFile(manifestPath, bytes, kMaxPageBytes) != kDosOk || !ParseSiteManifest(bytes, before)) {
      Complain("\"" + manifestPath + "\" n'est pas la liste d'un site de LACUNIER : rien n'est écrit.");
      return 1;
    }
  }

  bool complete = true;
  std::vector<SitePage> pages;
  // Reserving the index's name sends an exercise with the stem "index" to "index-lxx.html", and
  // keeps the cleanup below from removing the index.
  std::set<std::string> files = {"index.html"};
  for (const std::string& name : names) {
    if (!IsExerciseName(name)) continue;
    std::string exerciseFolder;
    if (!LoadCommandExercise(folder + name, exerciseFolder) || RefuseExerciseWithoutGap()) {
      complete = false;
      continue;
    }
    SitePage page;
    page.file = CommandExerciseStem() + ".html";
    // FABLE.LXX and FABLE.LXE would share a page.
    if (files.contains(page.file)) {
      std::string ext = name.substr(name.size() - 3);
      // Setting bit 0x20 lowers ASCII letters, and IsExerciseName has left only L, X and E here.
      for (char& c : ext) c = static_cast<char>(c | 0x20);
      page.file = CommandExerciseStem() + "-" + ext + ".html";
    }
    files.insert(page.file);
    page.title = CommandExerciseName();
    page.exercise = name;
    // Read while this exercise is still the loaded one; the next turn of the loop replaces it.
    page.rules = RulesInWords(Doc.rules);
    page.bytes = BuildPupilsPage(page.title);
    pages.push_back(std::move(page));
  }
  // Equal titles must end up side by side for IndexPage, and the file name then fixes their order.
  std::stable_sort(pages.begin(), pages.end(), [](const SitePage& a, const SitePage& b) {
    return a.title != b.title ? a.title < b.title : a.exercise < b.exercise;
  });
  // The index is built before it is appended, so it does not list itself.
  pages.push_back({"index.html", "", "", "", IndexPage(pages)});

  // Every content about to be written is listed first: a stop midway leaves
  // no file of ours that the next run would take for someone else's.
  SiteManifest after = before;
  for (const SitePage& p : pages) after[p.file].insert(ContentHash(p.bytes));
  // Without this list on disk no page is touched.
  if (!WriteOutputFile(manifestPath, FormatSiteManifest(after))) return 1;

  SiteManifest kept;
  for (const SitePage& p : pages) {
    const std::string path = site + p.file;
    auto was = before.find(p.file);
    const std::set<std::string>* hashes = was == before.end() ? nullptr : &was->second;
    if (HostPathExists(path) && !IsOurs(path, hashes)) {
      Complain("\"" + path + "\" n'a pas été écrit par LACUNIER : laissé tel quel.");
      complete = false;
      continue;
    }
    if (WriteOutputFile(path, p.bytes)) {
      // A successful write leaves one hash, dropping those of earlier contents.
      kept[p.file] = {ContentHash(p.bytes)};
    } else {
      complete = false;
      // The old hashes stay listed, so the next run can still recognise the earlier page.
      if (hashes != nullptr) kept[p.file] = *hashes;
    }
  }
  // The pages of exercises that are gone, as long as they are as written.
  for (const auto& [name, hashes] : before) {
    if (files.contains(name)) continue;
    const std::string path = site + name;
    if (!HostPathExists(path)) continue;
    // Left out of the final manifest as well, so later runs treat it as a foreign file.
    if (!IsOurs(path, &hashes)) continue;  // changed since: no longer ours alone
    if (RemoveHostFile(path) != kDosOk) {
      Complain("impossible d'effacer \"" + path + "\".");
      // Keeping the entry lets the next run try the removal again.
      kept[name] = hashes;
      complete = false;
    }
  }
  if (!WriteOutputFile(manifestPath, FormatSiteManifest(kept))) return 1;
  std::puts((site + "index.html").c_str());
  return complete ? 0 : 1;
}
