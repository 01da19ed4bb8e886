/*
 * Builds each box row as a code page 437 string; the callers place and write it.
 */
#include "rules/rulesbox.h"

#include "console/cp437.h"

namespace {

std::string Rule(int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += '\xCD';  // ═
  return r;
}

}  // namespace

// The title and both fills must total 59: "  CHOIX : " has 10 characters, plus 24 and 25.
std::string BoxTop(std::string_view title, int leftFill, int rightFill) {
  return Cp437(" ╔") + Rule(leftFill) + std::string(title) + Rule(rightFill) + Cp437("╗");
}

std::string BoxMiddle() { return Cp437(" ║") + std::string(59, ' ') + Cp437("║"); }

std::string BoxBottom() { return Cp437(" ╚") + Rule(59) + Cp437("╝"); }
