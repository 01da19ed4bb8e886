// The mouse driver's functions 0 to 3, as the program calls them.
#pragma once

#include <cstdint>

bool ResetMouse();      // true when a driver answers; hides the pointer
void ShowPointer();
void HidePointer();
uint16_t ButtonMask();  // bit 0 left, bit 1 right, bit 2 middle
bool LeftButtonDown();
struct PixelPosition {
  int16_t x;
  int16_t y;
};
PixelPosition PointerPixels();
// Function 3 as the driver gives it: the buttons and the position of one
// moment. A caller that sees a press must take its position from the same
// query: by the next one a drag may have moved on.
struct MouseStatus {
  uint16_t buttons;
  PixelPosition position;
};
MouseStatus QueryMouse();
int16_t PixelToCell(int16_t p);  // ceiling of p / 8
