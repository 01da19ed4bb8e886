#include "files/screencell.h"

#include "console/console.h"
#include "console/mouse.h"

void GoToCell(int column, int row) { GoTo(column - WindowLeft() + 1, row - WindowTop() + 1); }

void WriteAt(int column, int row, std::string_view text) {
  GoToCell(column, row);
  WriteText(text);
}

bool WaitForKeyOrClick() {
  for (;;) {
    if (KeyWaiting()) return false;
    if (MousePresent && LeftButtonDown()) return true;
  }
}

void WaitForButtonUp() {
  if (!MousePresent) return;
  while (LeftButtonDown()) {
  }
}
