// The double-line boxes of the rules screens, 62 characters wide with a
// blank before the left border (code page 437).
#pragma once

#include <string>
#include <string_view>

std::string BoxTop(std::string_view title, int leftFill, int rightFill);
std::string BoxMiddle();  // the borders and 59 blanks
std::string BoxBottom();
