#include "editor/edittext.h"

bool InsertMode = true;
