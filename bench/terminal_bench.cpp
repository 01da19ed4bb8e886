// The terminal back end on a pseudo-terminal: what a screen update costs in
// bytes (one cell against the whole screen), what waiting for a key costs in
// CPU, and how fast the input decoder takes in a long paste.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/keydecoder.h"
#include "console/mouse.h"
#include "console/terminal/terminal.h"
#include "screen/pointer.h"
#include "support/pty.h"

namespace {

struct Rig {
  Pty pty{kScreenColumns, kScreenRows};
  TerminalBackend backend;
  bool ok = false;
  Rig() {
    ResetConsole();
    TerminalOptions o;
    o.inputFd = o.outputFd = pty.slave();
    o.term = "xterm-256color";
    o.handleSignals = false;
    std::string error;
    ok = pty.ok() && backend.Start(o, &error);
    InstallBackend(&backend);
    pty.Take();
  }
  ~Rig() {
    InstallBackend(nullptr);
    backend.Stop();
  }
};

// A screen of text in many colours: variant 0 or 1 differ in every cell.
void FillScreen(int variant) {
  uint8_t* m = ActiveScreen();
  for (int k = 0; k < kScreenColumns * kScreenRows; ++k) {
    m[2 * k] = static_cast<uint8_t>('A' + (k + variant) % 26);
    m[2 * k + 1] = static_cast<uint8_t>(((k / 7 + variant) % 8) << 4 | ((k / 3 + variant) % 15 + 1));
  }
}

// Updates the screen with change() before each Present and counts the bytes
// that reach the terminal.
template <typename Change>
void MeasureUpdates(benchmark::State& state, Change change) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  FillScreen(0);
  rig.backend.Present();
  rig.pty.Take();
  std::size_t bytes = 0;
  int k = 0;
  for (auto _ : state) {
    change(k++);
    rig.backend.Present();
    state.PauseTiming();
    bytes += rig.pty.Take().size();
    state.ResumeTiming();
  }
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_OneCellChange(benchmark::State& state) {
  MeasureUpdates(state, [](int k) {
    uint8_t* cell = ActiveScreen() + 2 * ((k * 37) % (kScreenColumns * kScreenRows));
    cell[0] = static_cast<uint8_t>(cell[0] == 'z' ? 'y' : 'z');
  });
}
BENCHMARK(BM_OneCellChange);

void BM_FullRepaint(benchmark::State& state) {
  MeasureUpdates(state, [](int k) { FillScreen(1 - k % 2); });
}
BENCHMARK(BM_FullRepaint);

double ThreadCpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Times this thread was switched out (each sleep in poll() that ended).
long ContextSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw + u.ru_nivcsw;
}

// The program waiting for a key as the editor does: KeyWaiting and a
// button query in turn, until a key typed 5 s later. CPU of this thread
// only (the pty's reader thread is the test rig), and its wake-ups while
// waiting, the key's own not counted.
void BM_WaitForKeyCpu(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  MouseStartup();
  double cpu = 0, wall = 0;
  long wakeups = 0;
  for (auto _ : state) {
    WriteChar('x');  // activity: the waiting starts afresh
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      rig.pty.Type("q");
    });
    double cpu0 = ThreadCpuMs();
    long switches0 = ContextSwitches();
    uint64_t start = CurrentBackend()->Milliseconds();
    while (!KeyWaiting()) benchmark::DoNotOptimize(ButtonMask());
    wall += static_cast<double>(CurrentBackend()->Milliseconds() - start);
    cpu += ThreadCpuMs() - cpu0;
    wakeups += ContextSwitches() - switches0 - 1;
    ReadKey();
    typist.join();
  }
  state.counters["cpu_ms_per_s"] = benchmark::Counter(cpu * 1000.0 / wall);
  state.counters["wakeups_per_10s"] = benchmark::Counter(static_cast<double>(wakeups) * 10000.0 / wall);
}
BENCHMARK(BM_WaitForKeyCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 64 KB bracketed paste of French text with line ends, through the decoder.
void BM_DecodeLongPaste(benchmark::State& state) {
  std::string text;
  while (text.size() < 64 * 1024) text += "Maître Corbeau, sur un arbre perché,\r\n";
  std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  std::vector<InputEvent> out;
  for (auto _ : state) {
    KeyDecoder d;
    out.clear();
    d.Feed(bytes, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["keys"] = benchmark::Counter(static_cast<double>(out.size()));
}
BENCHMARK(BM_DecodeLongPaste);

}  // namespace

BENCHMARK_MAIN();
