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
// Function 3. A query applies the next mouse event that has arrived, if any,
// and gives the state after it; Current gives the state as it stands, for a
// position read that belongs to the buttons just queried.
State Query();
State Current();
bool Visible();
}  // namespace driver
