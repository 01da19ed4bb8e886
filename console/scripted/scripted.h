// The scripted back end: keys and mouse events come from a script, time is a
// virtual clock, the printer is captured in memory and drive C: is a folder
// chosen by the test. The program's own code runs unchanged on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

// BIOS scan codes of the keys tests use most.
namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
constexpr uint8_t ShiftTab = 15, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                  CtrlHome = 119, CtrlPgUp = 132;
}  // namespace scan

constexpr uint8_t kShiftLeft = 0x02;

// A copy of the screen memory with readers for tests.
struct Screenshot {
  std::array<uint8_t, 4000> cells{};
  // The 25 rows as UTF-8 text, each 80 glyphs, joined with '\n'.
  std::string Text() const;
  // One row (1-based) as UTF-8, 80 glyphs; trailing blanks kept.
  std::string Row(int row) const;
  // Columns from..to (1-based, inclusive) of one row, as UTF-8.
  std::string Cells(int row, int from, int to) const;
  uint8_t Char(int column, int row) const;
  uint8_t Attr(int column, int row) const;
  int Fg(int column, int row) const { return Attr(column, row) & 0x0F; }
  int Bg(int column, int row) const { return (Attr(column, row) >> 4) & 0x07; }
  bool Blink(int column, int row) const { return (Attr(column, row) & 0x80) != 0; }
};
Screenshot TakeScreenshot();  // of the active screen memory now

// A script: steps are fed to the program one at a time, each when the
// program asks for input and has consumed everything fed before. Events
// added with Together() are fed in the same step.
class Script {
 public:
  struct Event {
    enum Kind : uint8_t { Key, Mouse, Marker, Wait, Hangup, Action } kind = Key;
    KeyEvent key{};
    MouseEvent mouse{};
    std::string marker;
    int waitMs = 0;
    std::function<void()> action;
  };

  Script& Key(uint8_t ch, uint8_t shift = 0);         // an ordinary key
  Script& Ext(uint8_t scanCode, uint8_t shift = 0);   // 0 then the scan code
  Script& Type(std::string_view utf8);                // each character a key (CR for '\n')
  // Bytes as a terminal sends them (UTF-8 text, key sequences, a bracketed
  // paste), through the terminal back end's decoder: each key a step, and a
  // character it refuses the bell, as the terminal back end rings it.
  Script& FromTerminal(std::string_view bytes);
  Script& Enter(uint8_t shift = 0) { return Key(13, shift); }
  Script& Esc() { return Key(27); }
  Script& Press(int column, int row, uint8_t button = 0);
  Script& Release(int column, int row, uint8_t button = 0);
  Script& Move(int column, int row);
  // Press and release in one step: a quick click.
  Script& Click(int column, int row, uint8_t button = 0);
  // Records the screen when the program, having handled everything before,
  // waits for input; right after a Wait, as soon as that time has come.
  Script& Mark(std::string name);
  // Lets the virtual clock run ms before the next step is fed.
  Script& Wait(int ms);
  // The terminal goes away: the hangup handler runs, then the program ends.
  Script& Hangup();
  // Runs test code when the program, having handled everything before, asks
  // for input: the world changing under the program's feet (a folder
  // removed).
  Script& Do(std::function<void()> action);
  // The next event joins the previous step instead of starting a new one.
  Script& Together();

  std::vector<std::vector<Event>> steps;

 private:
  bool join_ = false;
  void Add(Event e);
};

struct RunOptions {
  bool mouse = true;                  // the terminal reports mouse events
  std::vector<std::string> params;    // command-line parameters
  std::string drive;                  // host folder of drive C: ("" keeps the current)
  uint32_t seed = 1;                  // what seeding from the time of day gives
  // Called wherever a real terminal would be shown the screen (every poll
  // and delay): a test can render each screen the program shows.
  std::function<void()> onShow;
};

struct RunResult {
  bool exited = false;   // the program ended through ExitProgram (or a hangup)
  int exitCode = -1;
  bool scriptEnded = false;  // the script ran out while the program waited
  std::map<std::string, Screenshot> marks;
  Screenshot screen;     // the screen when the run ended
  std::string printed;   // what the printer received
  int bells = 0;
  uint64_t clockMs = 0;  // virtual time at the end
};

// Resets the console, installs the scripted back end, and runs program until
// it exits or waits with the script used up.
RunResult RunScripted(const Script& script, const std::function<void()>& program,
                      const RunOptions& options = {});
