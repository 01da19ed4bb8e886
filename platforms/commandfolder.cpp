/*
 * Normalises the folder given on the command line and lists its files, telling an unreadable
 * folder from a missing one only once the listing has failed.
 */
#include "platforms/commandfolder.h"

#include "console/hostfile.h"
#include "pupils/commandexercise.h"

bool ReadCommandFolder(const char* given, std::string& folder, std::vector<std::string>& names) {
  folder = given;
  if (!folder.ends_with('/')) folder += '/';
  if (ListHostFiles(folder, names)) return true;
  Complain((IsHostDirectory(folder) ? "dossier illisible : \"" : "dossier introuvable : \"") + std::string(given) + "\".");
  return false;
}
