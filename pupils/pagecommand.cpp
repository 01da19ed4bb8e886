/*
 * Chains loading, gap check, page building and writing into one exit code.
 */
#include "pupils/pagecommand.h"

#include <cstdio>
#include <string>

#include "pupils/commandexercise.h"
#include "pupils/pagewriter.h"

int MakePupilsPage(int count, const char* const* args) {
  if (count < 1 || count > 2) {
    std::fputs("Usage : lacunier --page EXERCICE [SORTIE]\n", stderr);
    return 1;
  }
  std::string folder;
  // The gap check reads the loaded document, so it comes second; both print their own complaint.
  if (!LoadCommandExercise(args[0], folder) || RefuseExerciseWithoutGap()) return 1;
  const std::string page = BuildPupilsPage(CommandExerciseName());
  return WriteCommandOutput(count == 2 ? args[1] : nullptr, folder, ".html", page);
}
