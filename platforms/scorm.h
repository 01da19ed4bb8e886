// `lacunier --scorm EXERCICE [SORTIE]`: the pupils' page as a SCORM 1.2
// package, the zip a school's platform (Moodle) takes as an activity.
#pragma once

#include <string>
#include <string_view>

// The package's imsmanifest.xml: one organisation, one item, one resource
// (a SCO) of the files named; `title` in code page 437, `identifier` an XML
// name.
std::string ScormManifest(std::string_view title, const std::string& identifier,
                          const std::string& launch);

// The package for the loaded exercise, titled `title` (code page 437).
std::string BuildScormPackage(std::string_view title);

// args: what follows "--scorm". Prints the path written, or a French message
// on stderr; the process's exit code (0, or 1 after an error).
int MakeScormPackage(int count, const char* const* args);
