// The program's spine: start-up in its fixed order, then one document after
// another until the teacher cancels the open dialog.
#pragma once

#include <string_view>

#include "editor/edittext.h"

// Runs the whole program; it ends through StopProgram.
[[noreturn]] void RunLacunier();

// F10 in the editor: the printout, and "IMPRESSION IMPOSSIBLE." on the
// message line when it was not delivered; then the editor goes on.
void PrintAndReport();

// The O/N question on row 25; true for "O".
bool AskYesNo(std::string_view prompt);

// The state the program starts with: the document, the rules, the editor's
// buffer and modes, the work directory. A process starts so anyway; tests
// run the program many times in one process.
void ResetProgramState();

// Loads the document Doc.openName names in Doc.dir (nothing when
// Doc.isNewText) page by page into the text store, as the main loop does; false
// when it could not be read (the teacher has been told).
bool LoadDocumentPages();

// F1 in the editor: the rules summary, LACUNEX.CFG read (and its absence
// told) when the document carries no rules.
void ShowDocumentRules();

// What the program gives the editor: F1 ShowDocumentRules, F5 the word-list
// marking, F10 PrintAndReport.
EditorServices& ProgramServices();

// When the program is told to end with unsaved changes: writes the document
// beside itself, in Doc.dir, as a text NAME_n.LXO and its exercise
// NAME_n.LXE (n the first number whose two names nobody has, taken so that
// no other program can take them meanwhile), so that both are listed by the
// open dialog and load back. When that folder cannot be written, the copy goes
// to the folder the program was started in, else to the home folder.
void SaveEmergencyCopy();
