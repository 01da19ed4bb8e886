// The state of the whole program as a process starts with it: the document,
// the rules, the editor's buffer and modes, the work directory. Tests (and
// the fuzz targets) run the program many times in one process.
#pragma once

void ResetProgramState();
