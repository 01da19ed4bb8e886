// The pupils' page written for a 10-page exercise: CPU per page (target
// under 5 ms) and its weight (counter "bytes", target under 100 KB). Two
// documents: the shared ten pages, and the heaviest the store gives a page,
// 150 full lines of short words, every one a gap.
#include <benchmark/benchmark.h>

#include <string>

#include "documents/textstore.h"
#include "documents/document.h"
#include "pupils/pagewriter.h"
#include "rules/rulesrecord.h"
#include "tenpages.h"

namespace {

void FillShortWords() {
  Doc.store = TextStoreRecord{};
  static const char* words[] = {"a", "le", "un", "et", "si", "ou", "y", "il"};
  for (int i = 1; i <= kMaxLines; ++i) {
    std::string line;
    for (int w = 0; line.size() + 3 < kLineWidth; ++w) {
      if (!line.empty()) line += w % 5 == 0 ? ", " : " ";
      line += words[(i + w) % 8];
    }
    Doc.store.Lines[i] = line;
    Doc.store.Marks[i] = std::string(line.size(), Unmarked);
  }
  Doc.store.LineCount = kMaxLines;
}

void WritePage(benchmark::State& state, void (*fill)()) {
  fill();
  rulesCode = "2111451";
  ParseRulesCode(Doc.rules);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string page = BuildPupilsPage("FABLE.LXX (FABLE.LXO)");
    bytes = page.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PupilsPage_TenPages(benchmark::State& state) { WritePage(state, FillTenPages); }
void BM_PupilsPage_ShortWordsEveryOneAGap(benchmark::State& state) { WritePage(state, FillShortWords); }

BENCHMARK(BM_PupilsPage_TenPages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PupilsPage_ShortWordsEveryOneAGap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
