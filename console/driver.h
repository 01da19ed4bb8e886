// Inside the console: the emulated mouse driver's state, shared by the
// driver functions and the back-end queue. Not for use outside console/.
#pragma once

#include <cstdint>

namespace driver {
// Function 0: true when the back end can report mouse events; hides the pointer.
bool Reset();
void Show();       // function 1: the driver's counter up, visible at 0
void Hide();       // function 2
struct State {
  uint16_t buttons;
  int16_t x;  // pixels: column c is 8 (c - 1)
  int16_t y;
};
State Query();     // function 3
bool Visible();
}  // namespace driver

// Start-up state of the other console modules, for ResetConsole.
void ResetMouseState();
void ResetScreenArea();
