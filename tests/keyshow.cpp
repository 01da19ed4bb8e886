// keyshow: shows the code of every key and click as the program receives it
// (character, scan code, shift state; mouse buttons and cell). Esc twice in a
// row ends it. A tool for trying a terminal, and the end-to-end test's subject.
#include <cstdio>

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "console/terminal/terminal.h"

namespace {

void Line(const char* text) {
  WriteText(text);
  WriteLine();
}

void ShowKeys() {
  SetCursorType(0x20, 0);
  SetTextColour(14);
  SetBackground(1);
  SetWindow(1, 1, 80, 1);
  ClearWindow();
  WriteText(Cp437("keyshow : touches et clics -- Échap Échap pour finir"));
  SetWindow(1, 2, 80, 25);
  SetTextColour(7);
  SetBackground(0);
  ClearWindow();
  Line(ResetMouse() ? "souris : oui" : "souris : non");

  uint16_t lastButtons = 0;
  PixelPosition lastAt{-1, -1};
  int escapes = 0;
  int count = 0;
  char text[96];
  for (;;) {
    if (KeyWaiting()) {
      uint8_t shift = ShiftState();
      uint8_t ch = ReadKey();
      uint8_t scan = ch == 0 ? ReadKey() : 0;
      std::snprintf(text, sizeof text, "#%d KEY ch=%d scan=%d shift=%d", ++count, ch, scan,
                    shift);
      Line(text);
      escapes = ch == 27 ? escapes + 1 : 0;
      if (escapes == 2) return;
      continue;
    }
    uint16_t buttons = ButtonMask();
    PixelPosition at = PointerPixels();
    if (buttons != lastButtons || (buttons != 0 && (at.x != lastAt.x || at.y != lastAt.y))) {
      std::snprintf(text, sizeof text, "#%d MOUSE buttons=%d col=%d row=%d", ++count, buttons,
                    at.x / 8 + 1, at.y / 8 + 1);
      Line(text);
      lastButtons = buttons;
      lastAt = at;
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return RunInTerminal(argc, argv, ShowKeys); }
