// The sample work folder (examples/): a fable of two pages, an exercise of it
// with its rules, a word list and the rules settings file, all written by the
// program's own writers.
#pragma once

#include <string>
#include <vector>

// The files written, by name.
std::vector<std::string> ExampleFiles();
// Writes them at the root of drive C:. False when one could not be written.
bool WriteExamples();
