/*
 * Draws the opening animation and the title screen, both paced by delays; the title goes through
 * several small windows and ends with the full screen as window.
 */
#include "screen/title.h"

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "screen/screenarea.h"
#include "version.h"

namespace {
constexpr char kSymbols[6] = {'?', '!', '\x04', '\xFE', '\xA8', '\xAD'};
}

void IntroAnimation() {
  SetBackground(0);
  SetTextColour(14);
  ClearWindow();
  SeedRandom();
  int count = 0;
  // Outside 0..5, so the first draw is never rejected.
  int previous = 6;
  for (;;) {
    int r = RandomNumber(6);
    if (r == previous) continue;  // never the same symbol twice in a row
    previous = r;
    int column = RandomNumber(80) + 1;
    int row = RandomNumber(23) + 1;
    // 1 to 15: colour 0 would not show on the black background.
    int colour = RandomNumber(15) + 1;
    GoTo(column, row);
    SetTextColour(colour);
    WriteChar(kSymbols[r]);
    ++count;
    Delay(50);
    if (count == 100 || KeyWaiting() || LeftButtonDown()) return;
  }
}

void TitleScreen(std::string_view caption) {
  GoTo(1, 23);
  SetTextColour(15);
  WriteText(std::string(" v ") + LacunierVersion + "  ");
  SetCursorVisible(false);
  SetWindow(31, 7, 47, 9);
  SetBackground(9);
  ClearWindow();
  SetTextColour(15);
  WriteText(Cp437(" ╔═════════════╗"));
  WriteLine();
  WriteText(Cp437(" ║   LACUNEX   ║"));
  WriteLine();
  WriteText(Cp437(" ╚═════════════╝"));
  SetWindow(1, 20, 80, 20);
  SetBackground(8);
  // Counted from the corner of the window just set, so this is screen row 20.
  GoTo(34, 1);
  WriteText("- ");
  WriteText(caption);
  WriteText(" -");
  // Two rows, so that the cursor can wrap after the 80th character without scrolling the line
  // away.
  SetWindow(1, 24, 80, 25);
  ClearWindow();
  std::string line = Cp437("═");
  for (int i = 0; i < 80; ++i) {
    Delay(10);
    WriteText(line);
  }
  SetWindow(1, 1, 80, 25);
}
