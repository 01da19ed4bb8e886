// What a platform's question cannot carry of the exercise's rules: both
// formats show the text with a box for every gap, each answered on its own.
#pragma once

#include <string>
#include <vector>

#include "rules/rulesrecord.h"

// One French line (UTF-8) per rule lost, the screen's always first.
std::vector<std::string> RulesNotCarried(const RulesRecord& rules);
