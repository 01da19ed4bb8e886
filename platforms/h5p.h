// The exercise as a content-only H5P package of Fill in the Blanks
// (H5P.Blanks 1.14): h5p.json and content/content.json, one text block per
// page of the text that has a gap, each gap "*mot*"; the platform supplies
// the content type itself.
#pragma once

#include <string>
#include <string_view>

#include "pupils/pagewriter.h"

// content/content.json for the sheet (UTF-8 JSON).
std::string BuildH5pContent(const SheetLayout& sheet);
// h5p.json, titled `title` (code page 437).
std::string BuildH5pMetadata(std::string_view title);
// The .h5p file: a zip of the two.
std::string BuildH5pPackage(const SheetLayout& sheet, std::string_view title);

// The pages that have a gap: the blocks of content.json. The content type
// takes at most 31; a text has at most 10 pages.
int H5pBlockCount(const SheetLayout& sheet);
