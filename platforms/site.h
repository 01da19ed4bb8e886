// `lacunier --site DOSSIER [SORTIE]`: the pupils' page of every exercise of
// a folder and their list, index.html, as a folder any web server, USB
// stick or platform "folder" resource serves as it is.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "rules/rulesrecord.h"

// The rules as the index tells them to the pupil (UTF-8).
std::string RulesInWords(const RulesRecord& rules);

// What the site wrote, kept in its folder: file name -> the hashes of the
// contents it gave that file. A file is the site's to replace or remove
// only while its content is one of those.
using SiteManifest = std::map<std::string, std::set<std::string>>;
std::string FormatSiteManifest(const SiteManifest& manifest);
// False when `bytes` is not a site manifest.
bool ParseSiteManifest(std::string_view bytes, SiteManifest& manifest);
// The hash a manifest keeps of a content.
std::string ContentHash(std::string_view bytes);

// The manifest's name inside the site's folder.
extern const char kSiteManifestName[];

// args: what follows "--site". Prints the index's path; each exercise or
// file left aside is named on stderr. The process's exit code (1 when
// anything was left aside).
int MakeClassSite(int count, const char* const* args);
