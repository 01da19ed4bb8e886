// The state of the document the main loop is working on; it lives for the
// whole run and is reset when a new document is chosen.
#pragma once

#include "console/bstring.h"

// The folder of the document, a full path ending with a backslash: the one
// it was opened from (its text's, for an exercise), or the one it was last
// saved to when a folder was typed in the save dialog. Its text and its
// exercise are read and written there; choosing a word list never moves it.
extern Str<255> DocumentDir;
// The name from the open dialog without its folder, then the name actually
// looked up; after loading, the name of the text file that was read, as the
// folder has it.
extern Str<30> OpenName;
// The text file's name (no directory): its name when saved and its
// scrambling key.
extern Str<255> TextName;
// The exercise file's name; empty while the document has none.
extern Str<25> ExerciseName;
// An exercise whose header names its text in another folder: the folder it
// was read from, where it is saved again, and the header's folder as it was
// read, which it keeps. Both empty for an exercise beside its text, and once
// the text is saved into a typed folder (the exercise follows it there).
extern Str<255> ExerciseDir;
extern Str<255> HeaderFolder;
// No file was found for the chosen name: the document starts empty.
extern bool IsNewText;
// The title drawn in the editor frame.
extern Str<30> DocumentTitle;
// Set by the editor when the text or the marks were changed.
extern bool TextChanged;
extern bool MarksChanged;
// The last page of the text file being loaded, raised by ReadPage while the
// file has more pages (0 before the first page is read).
extern int lastPage;
// A document is in memory: loaded, and not yet left.
extern bool DocumentOpen;

// Whether the document has unsaved changes (text, marks or attached rules).
bool DocumentDirty();

// Whether a document is open with unsaved changes: then nothing may end the
// program without the teacher's word.
bool WorkUnsaved();
