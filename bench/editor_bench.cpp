// The editor's costs: a full screen update of a 10-page document, the
// flattening and cutting of a full text store around an edit pass, one
// keystroke by kind of key, and a long paste typed into the terminal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "screen/pointer.h"
#include "tenpages.h"

namespace {

void LoadTenPages() {
  ResetConsole();
  FillTenPages();
  FlattenTextStore();
  PrepareEditBuffer();
  Editor.buffer.cursor = 0;
  Editor.buffer.selectionStart = Editor.buffer.selectionEnd = 0;
  Editor.window = EditorWindowRecord{};
  ResetEditorScreen();
}

// where: the cursor's place in the text, from 0 (start) to 1 (end mark).
void FullUpdate(benchmark::State& state, double where) {
  LoadTenPages();
  const int cursor = static_cast<int>(where * EndMarkPosition());
  Editor.buffer.cursor = cursor;
  Editor.buffer.selectionStart = cursor / 2;
  Editor.buffer.selectionEnd = cursor / 2 + 300;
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
  FillTenPages();
  for (auto _ : state) {
    FlattenTextStore();
    SplitEditBuffer();
    benchmark::ClobberMemory();
  }
  if (Doc.store.LineCount != kMaxLines - 1) state.SkipWithError("the store did not come back whole");
}

// One keystroke through the real EditText: the key read, carried out and
// the window drawn again into the screen memory, until the editor waits for
// the next key. A back end of its own hands the editor one key at a time
// and clocks each key from its delivery to the editor's next wait.
struct TimedKey {
  KeyEvent key;
  bool timed;  // keys that only bring the editor to the place are not counted
};

class KeyClock final : public Backend {
 public:
  explicit KeyClock(const std::vector<TimedKey>& keys) : keys_(keys) {}
  void Poll(int waitMs) override {
    if (waitMs == 0 || !InputIdle()) return;  // a look, or keys still queued
    auto now = std::chrono::steady_clock::now();
    if (next_ > 0 && keys_[next_ - 1].timed) {
      timed_ += now - fedAt_;
      ++count_;
    }
    // The script is over: the editor is told to stop.
    PushKey(next_ < keys_.size() ? keys_[next_].key : KeyEvent{27, 0, 0});
    ++next_;
    fedAt_ = std::chrono::steady_clock::now();
  }
  void Sleep(int ms) override { now_ += static_cast<uint64_t>(ms); }
  uint64_t Milliseconds() override { return now_; }
  void Bell() override { ++bells_; }
  bool MouseAvailable() override { return true; }
  [[noreturn]] void Exit(int) override { std::abort(); }

  double Seconds() const { return std::chrono::duration<double>(timed_).count(); }
  int count() const { return count_; }
  int bells() const { return bells_; }

 private:
  const std::vector<TimedKey>& keys_;
  std::size_t next_ = 0;
  std::chrono::steady_clock::time_point fedAt_;
  std::chrono::steady_clock::duration timed_{};
  int count_ = 0;
  int bells_ = 0;
  uint64_t now_ = 0;
};

// Builds the keys of one benchmark: setup keys are not timed.
struct Keys {
  std::vector<TimedKey> keys;
  Keys& Key(uint8_t ch, int times = 1, bool timed = true) {
    for (int i = 0; i < times; ++i) keys.push_back({{ch, 0, 0}, timed});
    return *this;
  }
  Keys& Ext(uint8_t scanCode, int times = 1, bool timed = true) {
    for (int i = 0; i < times; ++i) keys.push_back({{0, scanCode, 0}, timed});
    return *this;
  }
  Keys& Type(std::string_view text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
    return *this;
  }
  Keys& Setup(uint8_t scanCode, int times = 1) { return Ext(scanCode, times, false); }
};

// Every iteration is one edit pass over the 10-page document; the time of
// an iteration is that of its timed keys, and us_per_key the time of one.
void RunKeys(benchmark::State& state, const Keys& k, int pages = kMaxPages) {
  int bells = 0;
  double seconds = 0;
  long keys = 0;
  for (auto _ : state) {
    ResetConsole();
    KeyClock clock(k.keys);
    InstallBackend(&clock);
    MouseStartup();
    FillPages(pages);
    bool textChanged = false, marksChanged = false;
    EditorServices none;
    EditTextStore(textChanged, marksChanged, none);
    InstallBackend(nullptr);
    bells += clock.bells();
    seconds += clock.Seconds();
    keys += clock.count();
    state.SetIterationTime(clock.Seconds());
  }
  // A refused key rings: the figure would be that of doing nothing.
  if (bells > 0) state.SkipWithError("the editor refused keys");
  if (keys == 0) state.SkipWithError("no key was timed");
  state.counters["us_per_key"] = keys ? seconds * 1e6 / static_cast<double>(keys) : 0;
}

void BM_KeyTyping(benchmark::State& state) {
  Keys k;
  k.Setup(scan::Down, 40);  // typing into page 3
  for (int i = 0; i < 25; ++i) k.Type("le chat ");
  RunKeys(state, k, kMaxPages - 1);  // its three more lines push the pages after it on by one
}
void BM_KeyRight(benchmark::State& state) { RunKeys(state, Keys().Ext(scan::Right, 400)); }
void BM_KeyDown(benchmark::State& state) { RunKeys(state, Keys().Ext(scan::Down, 140)); }
void BM_KeyUp(benchmark::State& state) {
  RunKeys(state, Keys().Setup(scan::CtrlEnd).Ext(scan::Up, 140));
}
void BM_KeyPgDn(benchmark::State& state) {
  Keys k;
  for (int i = 0; i < 10; ++i) k.Ext(scan::PgDn, 9).Setup(scan::CtrlHome);
  RunKeys(state, k);
}
void BM_KeyPgUp(benchmark::State& state) {
  Keys k;
  for (int i = 0; i < 10; ++i) k.Setup(scan::CtrlEnd).Ext(scan::PgUp, 9);
  RunKeys(state, k);
}
void BM_KeyCtrlEndCtrlHome(benchmark::State& state) {
  Keys k;
  for (int i = 0; i < 50; ++i) k.Ext(scan::CtrlEnd).Ext(scan::CtrlHome);
  RunKeys(state, k);
}
void BM_KeyEnter(benchmark::State& state) {
  // A hundred more lines: in three pages, the most that leaves room for them.
  RunKeys(state, Keys().Setup(scan::Down, 35).Key(13, 100), 3);
}
void BM_KeyBackspace(benchmark::State& state) {
  RunKeys(state, Keys().Setup(scan::Down, 70).Setup(scan::End).Key(8, 200));
}
void BM_KeyDel(benchmark::State& state) {
  RunKeys(state, Keys().Setup(scan::Down, 70).Ext(scan::Del, 200));
}
// In exercise mode Enter marks or unmarks the word at the cursor.
void BM_KeyEnterInExerciseMode(benchmark::State& state) {
  Keys k;
  k.Setup(scan::Down, 70).Setup(scan::F3);
  for (int i = 0; i < 100; ++i) k.Key(13).Setup(scan::CtrlRight);
  RunKeys(state, k);
}
void BM_KeyF4InvertMarks(benchmark::State& state) {
  RunKeys(state, Keys().Setup(scan::F3).Ext(scan::F4, 50));
}
void BM_KeyF3ExerciseMode(benchmark::State& state) { RunKeys(state, Keys().Ext(scan::F3, 50)); }

// A paste into the terminal arrives as typed keys.
void BM_Typing6000Characters(benchmark::State& state) {
  Script s;
  for (int i = 0; i < 6000; ++i) s.Key(static_cast<uint8_t>(i % 9 == 8 ? ' ' : 'a' + i % 26));
  s.Esc();
  for (auto _ : state) {
    RunScripted(s, [] {
      MouseStartup();
      Doc.store = TextStoreRecord{};
      Doc.store.LineCount = kPageLines;
      bool textChanged = false, marksChanged = false;
      EditorServices none;
    EditTextStore(textChanged, marksChanged, none);
    });
  }
  state.SetItemsProcessed(state.iterations() * 6000);
}

}  // namespace

BENCHMARK(BM_DrawEditorAtStart);
BENCHMARK(BM_DrawEditorInMiddle);
BENCHMARK(BM_DrawEditorAtEnd);
BENCHMARK(BM_FlattenAndSplitFullStore);
BENCHMARK(BM_KeyTyping)->UseManualTime();
BENCHMARK(BM_KeyRight)->UseManualTime();
BENCHMARK(BM_KeyDown)->UseManualTime();
BENCHMARK(BM_KeyUp)->UseManualTime();
BENCHMARK(BM_KeyPgDn)->UseManualTime();
BENCHMARK(BM_KeyPgUp)->UseManualTime();
BENCHMARK(BM_KeyCtrlEndCtrlHome)->UseManualTime();
BENCHMARK(BM_KeyEnter)->UseManualTime();
BENCHMARK(BM_KeyBackspace)->UseManualTime();
BENCHMARK(BM_KeyDel)->UseManualTime();
BENCHMARK(BM_KeyEnterInExerciseMode)->UseManualTime();
BENCHMARK(BM_KeyF4InvertMarks)->UseManualTime();
BENCHMARK(BM_KeyF3ExerciseMode)->UseManualTime();
BENCHMARK(BM_Typing6000Characters)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
