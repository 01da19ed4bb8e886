// The program's mouse operations on the emulated driver.
#include "console/mouse.h"

#include "console/console.h"
#include "console/driver.h"
#include "console/screenarea.h"

bool MouseEnabled = false;
int16_t ClickColumn = 0;
int16_t ClickRow = 0;
bool MousePresent = false;

void MouseStartup() {
  MouseEnabled = true;
  for (int i = 1; i <= ParamCount(); ++i) {
    std::string p = ParamStr(i);
    if (p == "c" || p == "C") MouseEnabled = false;
    // The mode byte is written before the reset below, which reads it.
    if ((p == "h" || p == "H") && MouseEnabled) SetBiosByte(kBiosVideoMode, 7);
  }
  if (MouseEnabled) MouseEnabled = ResetMouse();
  ClickColumn = 0;
  ClickRow = 0;
  RecordCursorShape();
  SetEditorCursor(false, false);
}

bool ResetMouse() { return driver::Reset(); }
void ShowPointer() { driver::Show(); }
void HidePointer() { driver::Hide(); }
bool PointerShown() { return driver::Visible(); }
uint16_t ButtonMask() { return driver::Query().buttons; }
bool LeftButtonDown() { return (driver::Query().buttons & 1) != 0; }

PixelPosition PointerPixels() {
  driver::State s = driver::Query();
  return {s.x, s.y};
}

int16_t PointerColumn() { return static_cast<int16_t>(PointerPixels().x / 8 + 1 - (WindowLeft() - 1)); }
int16_t PointerRow() { return static_cast<int16_t>(PointerPixels().y / 8 + 1 - (WindowTop() - 1)); }

int16_t PixelToCell(int16_t p) { return static_cast<int16_t>(p / 8 + (p % 8 != 0 ? 1 : 0)); }

Cell ClickCell() {
  while (LeftButtonDown()) {
  }
  PixelPosition p = PointerPixels();
  return {PixelToCell(p.x), PixelToCell(p.y)};
}

void ResetMouseState() {
  MouseEnabled = false;
  ClickColumn = 0;
  ClickRow = 0;
  MousePresent = false;
}
