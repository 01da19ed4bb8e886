// The platform commands on a class's folder: 50 ten-page exercises (the
// shared ten pages of tenpages.h, each with rules of its own), written by the
// program's own writers. `--scorm` for every exercise (read, page, manifest,
// zip, written whole), and `--site` for the folder (50 pages and the index,
// the list of what it wrote read back and written again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/dos.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "platforms/scorm.h"
#include "platforms/site.h"
#include "pupils/commandexercise.h"
#include "rules/rulesrecord.h"
#include "tenpages.h"

namespace {

constexpr int kExercises = 50;

struct ClassFolder {
  ClassFolder() {
    path = std::filesystem::temp_directory_path() / ("lacunier-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(path);
    SetDriveRoot(path.string());
    for (int i = 0; i < kExercises; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "EX%02d", i);
      FillTenPages();
      Doc.textName = std::string(name) + ".LXO";
      rulesCode = i % 2 == 0 ? "2111451" : "1222002";
      RulesAttached = true;
      WriteTextFile(Doc.textName.view(), Doc.textName.view());
      WriteExerciseFile(std::string(name) + ".LXX");
      exercises.push_back(path.string() + "/" + name + ".LXX");
    }
  }
  ~ClassFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
  std::vector<std::string> exercises;
};

ClassFolder& Folder() {
  static ClassFolder folder;
  return folder;
}

// What `lacunier --scorm` does for each exercise, but for printing the path.
void BM_ScormFiftyTenPageExercises(benchmark::State& state) {
  ClassFolder& folder = Folder();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& exercise : folder.exercises) {
      std::string at;
      if (!LoadCommandExercise(exercise, at)) {
        state.SkipWithError("an exercise could not be read");
        return;
      }
      const std::string zip = BuildScormPackage(CommandExerciseTitle());
      bytes += zip.size();
      if (!WriteOutputFile(at + CommandExerciseStem() + ".zip", zip)) {
        state.SkipWithError("a package could not be written");
        return;
      }
    }
  }
  // CPU seconds per exercise.
  state.counters["per_exercise"] =
      benchmark::Counter(kExercises, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["package_bytes"] = static_cast<double>(bytes / kExercises);
}

// `lacunier --site` on the folder, run again over its own site each time
// (the update a teacher makes); prints the index's path once a run.
void BM_SiteOfFiftyTenPageExercises(benchmark::State& state) {
  ClassFolder& folder = Folder();
  const std::string dir = folder.path.string();
  const char* args[] = {dir.c_str()};
  for (auto _ : state) {
    if (MakeClassSite(1, args) != 0) {
      state.SkipWithError("the site was not written whole");
      return;
    }
  }
  state.counters["per_exercise"] =
      benchmark::Counter(kExercises, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ScormFiftyTenPageExercises)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteOfFiftyTenPageExercises)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
