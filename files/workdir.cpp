#include "files/workdir.h"

Str<255> WorkDir;
