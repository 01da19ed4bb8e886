/*
 * Settles at startup whether the editor uses the mouse, and later turns a press into the text cell
 * where the button is let go.
 */
#include "screen/pointer.h"

#include <string>

#include "console/console.h"
#include "console/mouse.h"
#include "screen/screenarea.h"

bool MouseEnabled = false;
int16_t ClickColumn = 0;
int16_t ClickRow = 0;
bool MousePresent = false;

void MouseStartup() {
  MouseEnabled = true;
  for (int i = 1; i <= ParamCount(); ++i) {
    std::string p = ParamStr(i);
    // Order counts: "h c" has set the mode byte before the mouse goes off, "c h" leaves it alone.
    if (p == "c" || p == "C") MouseEnabled = false;
    // The mode byte is written before the reset below, which reads it.
    if ((p == "h" || p == "H") && MouseEnabled) SetBiosByte(kBiosVideoMode, 7);
  }
  if (MouseEnabled) MouseEnabled = ResetMouse();
  ClickColumn = 0;
  ClickRow = 0;
  // Must come before the hiding below, or the hidden shape would be recorded.
  RecordCursorShape();
  SetEditorCursor(false, false);
}

Cell ClickCell() {
  while (LeftButtonDown()) {
  }
  PixelPosition p = PointerPixels();
  return {PixelToCell(p.x), PixelToCell(p.y)};
}

void ResetPointerState() {
  MouseEnabled = false;
  ClickColumn = 0;
  ClickRow = 0;
  MousePresent = false;
}
