#include "editor/marking.h"

bool ExerciseMode = false;
bool InvertFlag = false;
