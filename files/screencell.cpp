/*
 * Turns screen positions into window-relative ones and polls keyboard and mouse in busy loops.
 */
#include "files/screencell.h"

#include "console/console.h"
#include "console/mouse.h"
#include "screen/pointer.h"

void GoToCell(int column, int row) {
  // GoTo counts from the window's corner: with left 30, column 58 becomes 29.
  const TextWindow window = CurrentWindow();
  GoTo(column - window.left + 1, row - window.top + 1);
}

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
