// The editor's costs: a full screen update of a 10-page document, the
// flattening and cutting of a full text store around an edit pass, one
// keystroke, and a long paste typed into the terminal.
#include <benchmark/benchmark.h>

#include <string>

#include "console/backend.h"
#include "console/mouse.h"
#include "console/scripted.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"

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

// Runs the editor over the 10-page document with the script's keys.
void EditTenPages(const Script& script) {
  RunScripted(script, [] {
    MouseStartup();
    FillStore();
    bool textChanged = false, marksChanged = false;
    EditTextStore(textChanged, marksChanged);
  });
}

// One keystroke: reading it, carrying it out and updating the screen, for a
// mix of typing, arrows, page moves and marking. The cost of a pass with no
// keys is measured apart, so that the difference is the keys'.
constexpr int kMixKeys = 2000;
Script KeystrokeMix() {
  Script s;
  for (int i = 0; i < kMixKeys / 20; ++i) {
    s.Type("le chat ");
    s.Ext(scan::Right).Ext(scan::Right).Ext(scan::Down).Ext(scan::Left).Ext(scan::Up);
    s.Ext(scan::PgDn).Ext(scan::F3).Enter().Ext(scan::F4).Ext(scan::F3);
    s.Ext(scan::CtrlHome).Ext(scan::Home);
  }
  return s.Esc();
}

void BM_KeystrokeOnTenPages(benchmark::State& state) {
  const Script mix = KeystrokeMix();
  for (auto _ : state) EditTenPages(mix);
  state.SetItemsProcessed(state.iterations() * kMixKeys);
}

void BM_EditPassWithoutKeys(benchmark::State& state) {
  const Script none = Script().Esc();
  for (auto _ : state) EditTenPages(none);
}

// A paste into the terminal arrives as typed keys.
void BM_Typing6000Characters(benchmark::State& state) {
  Script s;
  for (int i = 0; i < 6000; ++i) s.Key(static_cast<uint8_t>(i % 9 == 8 ? ' ' : 'a' + i % 26));
  s.Esc();
  for (auto _ : state) {
    RunScripted(s, [] {
      MouseStartup();
      TextStore = TextStoreRecord{};
      TextStore.LineCount = kPageLines;
      bool textChanged = false, marksChanged = false;
      EditTextStore(textChanged, marksChanged);
    });
  }
  state.SetItemsProcessed(state.iterations() * 6000);
}

}  // namespace

BENCHMARK(BM_DrawEditorAtStart);
BENCHMARK(BM_DrawEditorInMiddle);
BENCHMARK(BM_DrawEditorAtEnd);
BENCHMARK(BM_FlattenAndSplitFullStore);
BENCHMARK(BM_KeystrokeOnTenPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditPassWithoutKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Typing6000Characters)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
