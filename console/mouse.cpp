// The mouse driver's functions on the emulated driver.
#include "console/mouse.h"

#include "console/driver.h"

bool ResetMouse() { return driver::Reset(); }
void ShowPointer() { driver::Show(); }
void HidePointer() { driver::Hide(); }
uint16_t ButtonMask() { return driver::Query().buttons; }
// Other buttons do not matter: a mask of 3 (left and right) gives true, 2 (right alone) false.
bool LeftButtonDown() { return (driver::Query().buttons & 1) != 0; }

PixelPosition PointerPixels() {
  driver::State s = driver::Current();
  return {s.x, s.y};
}

MouseStatus QueryMouse() {
  driver::State s = driver::Query();
  return {s.buttons, {s.x, s.y}};
}

// The remainder adds one for a cell begun: 16 gives 2, 17 gives 2 + 1 = 3, and 0 stays 0.
int16_t PixelToCell(int16_t p) { return static_cast<int16_t>(p / 8 + (p % 8 != 0 ? 1 : 0)); }
