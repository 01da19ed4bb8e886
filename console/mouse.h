// The mouse driver (functions 0 to 3) and the program's mouse conventions.
#pragma once

#include <cstdint>

// Whether the editor's key reader uses the mouse; decided by MouseStartup.
extern bool MouseEnabled;
// Position of the last click relative to the editor's text area.
extern int16_t ClickColumn;
extern int16_t ClickRow;
// Whether a driver answered the last reset made by the file dialogs; the
// dialogs own it, the program stop reads it.
extern bool MousePresent;

// Reads the command line ("c" mouse off, "h" monochrome mode byte), resets
// the driver, records and hides the text cursor.
void MouseStartup();

bool ResetMouse();      // true when a driver answers; hides the pointer
void ShowPointer();
void HidePointer();
bool PointerShown();
uint16_t ButtonMask();  // bit 0 left, bit 1 right, bit 2 middle
bool LeftButtonDown();
struct PixelPosition {
  int16_t x;
  int16_t y;
};
PixelPosition PointerPixels();
int16_t PointerColumn();  // 1-based within the current window
int16_t PointerRow();
int16_t PixelToCell(int16_t p);  // ceiling of p / 8
struct Cell {
  int16_t column;
  int16_t row;
};
Cell ClickCell();  // 0-based absolute cell, once the left button is up
