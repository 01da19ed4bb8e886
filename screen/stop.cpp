/*
 * Widens the window to the full screen before clearing, as a dialog may have left a smaller one,
 * then exits.
 */
#include "screen/stop.h"

#include "console/console.h"
#include "console/mouse.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

void StopProgram() {
  SetWindow(1, 1, kScreenColumns, kScreenRows);
  SetBackground(0);
  SetTextColour(7);
  ClearWindow();
  SetCursorVisible(true);
  if (MousePresent) HidePointer();
  ExitProgram(0);
}
