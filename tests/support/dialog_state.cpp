/*
 * Gathers the console's window, attribute and cursor into one value that tests can compare and
 * print, and sets up the window the open dialog's parts run in.
 */
#include "screen/pointer.h"
#include "support/dialog_state.h"

#include "console/backend.h"
#include "console/console.h"
#include "console/mouse.h"

std::ostream& operator<<(std::ostream& out, const DialogState& s) {
  // Without the cast the attribute, a uint8_t, would print as a character.
  return out << "window " << s.left << "," << s.top << "-" << s.right << "," << s.bottom << " attribute "
             << static_cast<int>(s.attribute) << (s.cursorHidden ? " cursor hidden" : " cursor shown");
}

DialogState CurrentDialogState() {
  const TextWindow w = CurrentWindow();
  return {w.left, w.top, w.right, w.bottom, TextAttribute(),
          CurrentDisplay().cursor == CursorShape::Hidden};
}

void EnterOpenDialogWindow() {
  MousePresent = ResetMouse();
  SetTextColour(15);
  SetBackground(7);
  SetWindow(18, 7, 62, 20);
}
