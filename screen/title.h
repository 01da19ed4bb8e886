// The opening screens.
#pragma once

#include <string_view>

// Scattered punctuation symbols, up to 100, one every 50 ms; ends early on a
// waiting key (not consumed) or the left button.
void IntroAnimation();
// The product box, the version, the caption and the line across row 24.
void TitleScreen(std::string_view caption);
