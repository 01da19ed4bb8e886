// The editor's costs: a full screen update of a 10-page document, and the
// flattening and cutting of a full text store around an edit pass.
#include <benchmark/benchmark.h>

#include <string>

#include "console/backend.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"

namespace {

// 150 lines of French-looking words, 15 to a page, each page ending with an
// empty line so that it keeps its page break.
void FillStore() {
  static const char* words[] = {"le", "petit", "chaperon", "rouge", "marchait", "dans", "la",
                                "grande", "foret", "sombre", "et", "chantait"};
  TextStore = TextStoreRecord{};
  for (int i = 1; i <= kMaxLines; ++i) {
    std::string line;
    if (i % kPageLines != 0) {
      for (int w = 0; line.size() < 60; ++w) {
        if (!line.empty()) line += ' ';
        line += words[(i * 7 + w) % 12];
      }
    }
    TextStore.Lines[i] = line;
    TextStore.Marks[i] = std::string(line.size(), (i % 3 == 0) ? Marked : Unmarked);
  }
  TextStore.LineCount = kMaxLines;
}

void LoadTenPages() {
  ResetConsole();
  FillStore();
  FlattenTextStore();
  PrepareEditBuffer();
  EditBuffer.cursor = 0;
  EditBuffer.selectionStart = EditBuffer.selectionEnd = 0;
  EditorWindow = EditorWindowRecord{};
  ResetEditorScreen();
}

// where: the cursor's place in the text, from 0 (start) to 1 (end mark).
void FullUpdate(benchmark::State& state, double where) {
  LoadTenPages();
  const int cursor = static_cast<int>(where * EndMarkPosition());
  EditBuffer.cursor = cursor;
  EditBuffer.selectionStart = cursor / 2;
  EditBuffer.selectionEnd = cursor / 2 + 300;
  DrawEditor("");  // scrolls there once
  for (auto _ : state) {
    DrawEditor("");
    benchmark::ClobberMemory();
  }
}

void BM_DrawEditorAtStart(benchmark::State& state) { FullUpdate(state, 0.0); }
void BM_DrawEditorInMiddle(benchmark::State& state) { FullUpdate(state, 0.5); }
void BM_DrawEditorAtEnd(benchmark::State& state) { FullUpdate(state, 1.0); }

// A store of lines shorter than the window comes back from the cut as it
// went in, so the same store serves every round.
void BM_FlattenAndSplitFullStore(benchmark::State& state) {
  FillStore();
  for (auto _ : state) {
    FlattenTextStore();
    SplitEditBuffer();
    benchmark::ClobberMemory();
  }
  if (TextStore.LineCount != kMaxLines - 1) state.SkipWithError("the store did not come back whole");
}

}  // namespace

BENCHMARK(BM_DrawEditorAtStart);
BENCHMARK(BM_DrawEditorInMiddle);
BENCHMARK(BM_DrawEditorAtEnd);
BENCHMARK(BM_FlattenAndSplitFullStore);

BENCHMARK_MAIN();
