// The scripted back end: a script feeds the keyboard and the mouse, a virtual
// clock replaces time, and a run ends when the program exits or waits for
// input that the script no longer has.
#include "console/scripted/scripted.h"

#include <algorithm>
#include <utility>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dos.h"
#include "console/keydecoder.h"

namespace {

// Thrown through the program to end a scripted run; only RunScripted
// catches it. The program's own code never sees exceptions otherwise.
struct ScriptedStop {
  bool exited;
  int code;
};

// A waiting program that makes no progress for this long (virtual time)
// while the script still has steps is stuck on input it will not read.
constexpr uint64_t kStallMs = 10 * 60 * 1000;

class ScriptedBackend final : public Backend {
 public:
  ScriptedBackend(const Script& script, const RunOptions& options, RunResult& result)
      : script_(script), options_(options), result_(result) {}

  void Poll(int waitMs) override {
    if (options_.onShow) options_.onShow();
    bool waiting = waitMs != 0;
    // Virtual time: a wait until input passes a second at a time.
    if (waitMs < 0) waitMs = 1000;
    if (Feed(waiting) || !waiting) return;
    // The script has run out only once the program has also taken every
    // key and mouse event it was given: a mouse query while a key waits
    // (the wait for a button's release) is not the end.
    if (next_ >= script_.steps.size() && dueMs_ <= now_ && InputIdle()) throw ScriptedStop{false, 0};
    now_ += static_cast<uint64_t>(waitMs);
    if (!InputIdle()) {
      if (now_ - lastFeedMs_ > kStallMs) throw ScriptedStop{false, 0};
      return;
    }
    Feed(waiting);
  }

  void Sleep(int ms) override {
    if (options_.onShow) options_.onShow();
    now_ += static_cast<uint64_t>(ms);
  }
  uint64_t Milliseconds() override { return now_; }
  uint32_t TimeSeed() override { return options_.seed; }
  void Bell() override { ++result_.bells; }
  bool MouseAvailable() override { return options_.mouse; }
  [[noreturn]] void Exit(int code) override { throw ScriptedStop{true, code}; }

  uint64_t now() const { return now_; }

 private:
  // Hands the next steps to the program while it has consumed the previous
  // ones and their time has come. A marker records the screen once the
  // program waits for input (it has finished reacting to what came before),
  // or, after a Wait, as soon as that time has come.
  // True when it gave the program input.
  bool Feed(bool waiting) {
    while (next_ < script_.steps.size() && InputIdle() && now_ >= dueMs_) {
      const auto& step = script_.steps[next_];
      const bool atWait = step.front().kind == Script::Event::Marker || step.front().kind == Script::Event::Action;
      if (!waiting && !afterWait_ && atWait) return false;
      ++next_;
      lastFeedMs_ = now_;
      bool gaveInput = false;
      for (const auto& e : step) {
        switch (e.kind) {
          case Script::Event::Key:
            PushKey(e.key);
            gaveInput = true;
            break;
          case Script::Event::Mouse:
            PushMouse(e.mouse);
            gaveInput = true;
            break;
          case Script::Event::Marker:
            result_.marks[e.marker] = TakeScreenshot();
            break;
          case Script::Event::Wait:
            dueMs_ = now_ + static_cast<uint64_t>(e.waitMs);
            afterWait_ = true;
            break;
          case Script::Event::Hangup:
            RunHangupHandler();
            throw ScriptedStop{true, 0};
          case Script::Event::Action:
            e.action();
            break;
        }
      }
      if (gaveInput) {
        afterWait_ = false;
        return true;
      }
    }
    return false;
  }

  const Script& script_;
  const RunOptions& options_;
  RunResult& result_;
  std::size_t next_ = 0;
  uint64_t now_ = 0;
  uint64_t dueMs_ = 0;
  uint64_t lastFeedMs_ = 0;
  bool afterWait_ = false;
};

}  // namespace

// ---- Screenshot ------------------------------------------------------------------

Screenshot TakeScreenshot() {
  Screenshot s;
  std::copy_n(ActiveScreen(), kScreenBytes, s.cells.begin());
  return s;
}

std::string Screenshot::Cells(int row, int from, int to) const {
  std::string out;
  for (int column = from; column <= to; ++column) AppendUtf8(out, Cp437Glyph(Char(column, row)));
  return out;
}

std::string Screenshot::Row(int row) const { return Cells(row, 1, kScreenColumns); }

std::string Screenshot::Text() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) out += '\n';
    out += Row(row);
  }
  return out;
}

uint8_t Screenshot::Char(int column, int row) const {
  return cells[static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2)];
}
uint8_t Screenshot::Attr(int column, int row) const {
  return cells[static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2 + 1)];
}

// ---- Script ----------------------------------------------------------------------

void Script::Add(Event e) {
  if (join_ && !steps.empty()) {
    steps.back().push_back(std::move(e));
  } else {
    steps.push_back({std::move(e)});
  }
  join_ = false;
}

Script& Script::Key(uint8_t ch, uint8_t shift) {
  Event e;
  e.kind = Event::Key;
  e.key = {ch, 0, shift};
  Add(e);
  return *this;
}

Script& Script::Ext(uint8_t scanCode, uint8_t shift) {
  Event e;
  e.kind = Event::Key;
  e.key = {0, scanCode, shift};
  Add(e);
  return *this;
}

Script& Script::Type(std::string_view utf8) {
  for (char c : Cp437(utf8)) Key(c == '\n' ? 13 : static_cast<uint8_t>(c));
  return *this;
}

Script& Script::FromTerminal(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed(bytes, 0, events);
  decoder.Flush(events);
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Key) {
      Event k;
      k.key = e.key;
      Add(k);
    } else if (e.kind == InputEvent::Kind::Refused) {
      Do([] { Bell(); });
    }
  }
  return *this;
}

Script& Script::Press(int column, int row, uint8_t button) {
  Event e;
  e.kind = Event::Mouse;
  e.mouse = {MouseAction::Press, button, static_cast<int16_t>(column), static_cast<int16_t>(row)};
  Add(e);
  return *this;
}

Script& Script::Release(int column, int row, uint8_t button) {
  Event e;
  e.kind = Event::Mouse;
  e.mouse = {MouseAction::Release, button, static_cast<int16_t>(column), static_cast<int16_t>(row)};
  Add(e);
  return *this;
}

Script& Script::Move(int column, int row) {
  Event e;
  e.kind = Event::Mouse;
  e.mouse = {MouseAction::Move, 0, static_cast<int16_t>(column), static_cast<int16_t>(row)};
  Add(e);
  return *this;
}

Script& Script::Click(int column, int row, uint8_t button) {
  Press(column, row, button);
  Together();
  return Release(column, row, button);
}

Script& Script::Mark(std::string name) {
  Event e;
  e.kind = Event::Marker;
  e.marker = std::move(name);
  Add(e);
  return *this;
}

Script& Script::Wait(int ms) {
  Event e;
  e.kind = Event::Wait;
  e.waitMs = ms;
  Add(e);
  return *this;
}

Script& Script::Hangup() {
  Event e;
  e.kind = Event::Hangup;
  Add(e);
  return *this;
}

Script& Script::Do(std::function<void()> action) {
  Event e;
  e.kind = Event::Action;
  e.action = std::move(action);
  Add(e);
  return *this;
}

Script& Script::Together() {
  join_ = true;
  return *this;
}

// ---- Running ----------------------------------------------------------------------

RunResult RunScripted(const Script& script, const std::function<void()>& program,
                      const RunOptions& options) {
  RunResult result;
  ScriptedBackend backend(script, options, result);
  ResetConsole();
  InstallBackend(&backend);
  std::vector<std::string> args{"lacunier"};
  args.insert(args.end(), options.params.begin(), options.params.end());
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  SetParams(static_cast<int>(argv.size()), argv.data());
  SeedRandom();  // the back end's seed stands for the time of day
  std::string previousRoot = DriveRoot();
  if (!options.drive.empty()) SetDriveRoot(options.drive);
  SetPrinterMemory(&result.printed);
  try {
    program();
    result.scriptEnded = false;
  } catch (const ScriptedStop& stop) {
    result.exited = stop.exited;
    result.exitCode = stop.code;
    result.scriptEnded = !stop.exited;
  }
  result.screen = TakeScreenshot();
  SetPrinterMemory(nullptr);
  result.clockMs = backend.now();
  InstallBackend(nullptr);
  if (!options.drive.empty()) SetDriveRoot(previousRoot);
  return result;
}
