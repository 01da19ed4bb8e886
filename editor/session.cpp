#include "editor/session.h"

EditModes Modes;
