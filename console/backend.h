// The one seam between the console services and the world: a back end shows
// the screen memory and turns the outside world's input into BIOS-style key
// presses and mouse-driver events. Two exist: the terminal (the real one) and
// the scripted one (tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One key press as the BIOS gives it: a character code, or 0 and a scan code,
// with the shift flags of that press (bit 0 right Shift, bit 1 left Shift,
// bit 2 Ctrl, bit 3 Alt).
struct KeyEvent {
  uint8_t ch = 0;
  uint8_t scan = 0;
  uint8_t shift = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseAction : uint8_t { Press, Release, Move };

// A mouse event at a 1-based screen cell. button: 0 left, 1 right, 2 middle
// (ignored for moves).
struct MouseEvent {
  MouseAction action = MouseAction::Move;
  uint8_t button = 0;
  int16_t column = 1;
  int16_t row = 1;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// Where the back end delivers input.
void PushKey(const KeyEvent& key);
void PushMouse(const MouseEvent& event);
// True when no delivered input is still unconsumed (no key waiting, no mouse
// event unapplied): the scripted back end feeds its next step only then.
bool InputIdle();

enum class CursorShape : uint8_t { Hidden, Underline, Block };

// What the back end shows.
struct Display {
  const uint8_t* cells;  // 4000 bytes
  bool monochrome;       // video mode byte 7
  CursorShape cursor;
  int cursorColumn;      // 1-based screen cell
  int cursorRow;
  bool pointerShown;
  int pointerColumn;
  int pointerRow;
};
Display CurrentDisplay();

constexpr int kWaitForInput = -1;

class Backend {
 public:
  virtual ~Backend() = default;
  // Brings the screen up to date and moves arrived input into the queues
  // (PushKey, PushMouse). waitMs 0: look, never wait; kWaitForInput: wait
  // until input arrives; otherwise wait at most that long for input. Never
  // spins.
  virtual void Poll(int waitMs) = 0;
  // Brings the screen up to date, then waits ms milliseconds (input arriving
  // meanwhile is queued).
  virtual void Sleep(int ms) = 0;
  // A timed step of the program (Delay): as Sleep, but a back end may add up
  // steps shorter than a frame of its display and wait them out together.
  virtual void Step(int ms) { Sleep(ms); }
  virtual uint64_t Milliseconds() = 0;
  // A seed for the random generator, from the time of day.
  virtual uint32_t TimeSeed() { return static_cast<uint32_t>(Milliseconds() * 2654435761u); }
  virtual void Bell() = 0;
  // True when the user can click (the terminal reports mouse events).
  virtual bool MouseAvailable() = 0;
  // Puts the terminal back and ends the process, or ends a scripted run.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// The back end in use; the program starts with none (a console without a back
// end has no input and shows nothing).
void InstallBackend(Backend* backend);
Backend* CurrentBackend();

// What the program does when it is told to end from outside (the terminal
// closed, SIGHUP, SIGTERM): save what would be lost. The back end calls
// RunHangupHandler from its wait loop, in the program's own context, and
// then ends the program.
using HangupHandler = void (*)();
void SetHangupHandler(HangupHandler handler);
void RunHangupHandler();

// Resets every console service to its start-up state (screen, window,
// colours, queues, BIOS data, cursor, mouse driver, parameters).
void ResetConsole();
