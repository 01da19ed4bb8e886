// `lacunier --page EXERCICE [SORTIE]`: the pupils' page made from the
// command line, with the program's own readers and without the screen.
#pragma once

// args: what follows "--page". Prints the path written, or a French message
// on stderr; the process's exit code (0, or 1 after an error).
int MakePupilsPage(int count, const char* const* args);
