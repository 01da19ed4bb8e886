// The program's use of the mouse: whether the editor uses it (the command
// line decides), where the last click fell, and whether the file dialogs
// found a driver.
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

struct Cell {
  int16_t column;
  int16_t row;
};
Cell ClickCell();  // 0-based absolute cell, once the left button is up

// The state before MouseStartup, for a new run of the program.
void ResetPointerState();
