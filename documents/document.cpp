#include "documents/document.h"

#include "rules/rulesrecord.h"

Str<255> DocumentDir;
Str<30> OpenName;
Str<255> TextName;
Str<25> ExerciseName;
Str<255> ExerciseDir;
Str<255> HeaderFolder;
bool IsNewText = false;
Str<30> DocumentTitle;
bool TextChanged = false;
bool MarksChanged = false;
int lastPage = 0;
bool DocumentOpen = false;

bool DocumentDirty() { return TextChanged || MarksChanged || RulesAttached; }

bool WorkUnsaved() { return DocumentOpen && DocumentDirty(); }
