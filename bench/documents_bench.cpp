// Saving and loading a full document (ten pages of 15 lines, 800 marked
// words), and the program's start-up up to the open dialog and up to a
// 10-page document on the screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "console/dos.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "documents/documentload.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "program/mainloop.h"
#include "rules/rulesrecord.h"
#include "tenpages.h"

namespace {

struct ScratchDrive {
  ScratchDrive() {
    path = std::filesystem::temp_directory_path() / ("lacunier-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(path);
    SetDriveRoot(path.string());
  }
  ~ScratchDrive() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// 150 lines of twelve words; the first 800 words of the document are marked.
void FillFullDocument() {
  Doc.store = TextStoreRecord();
  int marked = 0;
  for (int i = 1; i <= kMaxLines; ++i) {
    std::string text, marks;
    for (int w = 0; w < 12; ++w) {
      std::string word = w % 3 == 0 ? "perch\x82" : w % 3 == 1 ? "corbeau" : "ma\x8Ctre";
      char mark = marked < kMaxRecords ? Marked : Unmarked;
      if (mark == Marked) ++marked;
      text += word + (w == 11 ? "." : " ");
      marks += std::string(word.size(), mark) + std::string(1, Marked);
    }
    Doc.store.Lines[i] = text;
    Doc.store.Marks[i] = marks;
  }
  Doc.store.LineCount = kMaxLines;
  Doc.textName = "FABLE.LXO";
  rulesCode = "2111451";
  RulesAttached = true;
}

void SaveDocument() {
  WriteTextFile("FABLE.LXO", "FABLE.LXO");
  WriteExerciseFile("FABLE.LXX");
}

// The main loop's loading: every page read from the start of the file, its
// marks applied, its lines built into the store.
void LoadDocument() {
  Doc.records.Clear();
  Doc.openName = "FABLE.LXX";
  Doc.isNewText = false;
  Doc.store = TextStoreRecord();
  ReadDocumentPages();
}

void BM_SaveTenPagesWith800Marks(benchmark::State& state) {
  ScratchDrive drive;
  FillFullDocument();
  for (auto _ : state) SaveDocument();
}
BENCHMARK(BM_SaveTenPagesWith800Marks)->Unit(benchmark::kMillisecond);

void BM_LoadTenPagesWith800Marks(benchmark::State& state) {
  ScratchDrive drive;
  FillFullDocument();
  SaveDocument();
  const TextStoreRecord saved = Doc.store;
  for (auto _ : state) {
    LoadDocument();
    benchmark::ClobberMemory();
  }
  // What was loaded is what was saved, every mark included.
  bool whole = Doc.store.LineCount == kMaxLines;
  int marked = 0;
  for (int i = 1; i <= kMaxLines; ++i) {
    std::string_view line = Doc.store.Lines[i].view(), marks = Doc.store.Marks[i].view();
    whole = whole && line == saved.Lines[i].view() && marks == saved.Marks[i].view();
    for (std::size_t j = 0; j < line.size(); ++j)
      marked += line[j] != ' ' && (j == 0 || line[j - 1] == ' ') && marks[j] == Marked ? 1 : 0;
  }
  if (!whole) state.SkipWithError("the document did not come back whole");
  else if (marked != kMaxRecords) state.SkipWithError("marks lost");
  state.counters["marked_words"] = marked;
}
BENCHMARK(BM_LoadTenPagesWith800Marks)->Unit(benchmark::kMillisecond);

// The scripted console's clock is virtual: the opening animation's and the
// title's own delays take no time, what is measured is the program's work.
// The key ends the animation, as a teacher's would.
void StartUp(benchmark::State& state, const Script& script, const std::string& expected) {
  ScratchDrive drive;
  FillTenPages();
  WriteTextFile("FABLE.LXO", "FABLE.LXO");
  RunOptions o;
  o.drive = drive.path.string();
  RunResult r;
  for (auto _ : state) r = RunScripted(script, [] { RunLacunier(); }, o);
  if (r.screen.Text().find(expected) == std::string::npos) state.SkipWithError("not on the screen");
}

void BM_StartUpToOpenDialog(benchmark::State& state) {
  StartUp(state, Script().Key(' '), "FICHIER : ....");
}
BENCHMARK(BM_StartUpToOpenDialog)->Unit(benchmark::kMicrosecond);

void BM_StartUpAndOpenTenPages(benchmark::State& state) {
  StartUp(state, Script().Key(' ').Type("FABLE.LXO").Enter(), TenPagesLine(1).substr(0, 30));
}
BENCHMARK(BM_StartUpAndOpenTenPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
