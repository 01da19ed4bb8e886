// Saving and loading a full document: ten pages of 15 lines, 800 marked words.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "console/dos.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "rules/rulesrecord.h"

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
  TextStore = TextStoreRecord();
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
    TextStore.Lines[i] = text;
    TextStore.Marks[i] = marks;
  }
  TextStore.LineCount = kMaxLines;
  TextName = "FABLE.LXO";
  rulesCode = "2111451";
  RulesAttached = true;
}

void SaveDocument() {
  WriteTextFile("FABLE.LXO", "FABLE.LXO");
  WriteExerciseFile("FABLE.LXX");
}

// The page loop of the main loop: every page read from the start of the file.
int LoadDocument() {
  ClearRecordTable();
  OpenName = "FABLE.LXX";
  lastPage = 0;
  int selected = 0;
  for (int page = 1; page == 1 || page <= lastPage; ++page) {
    PageGrid = PageGridRecord();
    if (!OpenDocumentFile(page == 1) || !ReadPage(page)) return -1;
    CloseDocumentFile();
    ApplyMarkRecords(page);
    for (int l = 1; l <= kPageLines; ++l)
      for (int t = 1; t <= PageGrid.TokenCount[l]; ++t) selected += PageGrid.Tokens[l][t].selected ? 1 : 0;
  }
  return selected;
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
  for (auto _ : state) {
    int selected = LoadDocument();
    if (selected != kMaxRecords) state.SkipWithError("marks lost");
    benchmark::DoNotOptimize(selected);
  }
}
BENCHMARK(BM_LoadTenPagesWith800Marks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
