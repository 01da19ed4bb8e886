/*
 * Holds the dialogs' directory and puts a folder before names that are not absolute.
 */
#include "files/workdir.h"

Str<255> WorkDir;

std::string PathFrom(std::string_view folder, std::string_view name) {
  bool absolute = (name.size() >= 2 && name[1] == ':') || name.starts_with('\\');
  if (absolute) return std::string(name);
  return std::string(folder) + std::string(name);
}
