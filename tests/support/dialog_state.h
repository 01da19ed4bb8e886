// The state in which the file dialogs run and which they leave behind.
#pragma once

#include <cstdint>
#include <ostream>

// The text window, the colours and the cursor when a dialog returns.
struct DialogState {
  int left = 0, top = 0, right = 0, bottom = 0;
  uint8_t attribute = 0;
  bool cursorHidden = false;
  friend bool operator==(const DialogState&, const DialogState&) = default;
};
std::ostream& operator<<(std::ostream& out, const DialogState& s);
DialogState CurrentDialogState();

// What the open dialog sets up for its parts: the mouse reset into
// MousePresent, white on light grey, the window of rows 7-20, columns 18-62.
void EnterOpenDialogWindow();
