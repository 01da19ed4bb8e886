// The exercise as Moodle XML: a <quiz> of cloze questions ("Embedded
// answers"), one per page of the text that has a gap, each gap a short
// answer that ignores case; a page without a gap becomes a description, so
// that the text stays whole in the question bank.
#pragma once

#include <string>
#include <string_view>

#include "pupils/pagewriter.h"

// The quiz for the sheet, its questions named after `title` (code page 437).
std::string BuildMoodleXml(const SheetLayout& sheet, std::string_view title);
