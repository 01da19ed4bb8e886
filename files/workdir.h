// The directory put before every chosen file name when a file is opened:
// empty, or ending with a backslash. Cleared at start-up, set by each
// directory listing of the file dialogs.
#pragma once

#include "console/bstring.h"

extern Str<255> WorkDir;
