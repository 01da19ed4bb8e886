// The two-row message line across the middle of the screen: load errors,
// the missing rules settings file, a failed save or printout. The teacher
// acknowledges with a key or a left click; ESC after a failed load stops the
// program instead, unless a document has unsaved changes. What it covers is
// not restored.
//
// The readers show nothing: what they return is told here, each error kind
// by its message.
#pragma once

#include <string_view>

#include "documents/documentload.h"

constexpr int kMessageNotFound = 1;     // FICHIER "name" NON TROUVE.
constexpr int kMessageNoRules = 2;      // the rules settings file cannot be read
constexpr int kMessageCannotSave = 3;   // a file cannot be saved
constexpr int kMessageUnreadable = 4;   // FICHIER "name" ILLISIBLE.
constexpr int kMessageCannotPrint = 5;  // a printout was not delivered

// Whether ESC on the message of the kind stops the program.
bool EscapeStops(int kind);

// Shows the message of the kind (any other kind shows nothing but still
// waits), waits for a key or a left click, and returns; ESC stops the
// program when EscapeStops. A message about a file names `name`, Doc.openName
// when none is given. Leaves the window at rows 14-15, white on light grey.
void ShowMessage(int kind);
void ShowFileMessage(int kind, std::string_view name);

// The one more key some messages of the kind wait for: ESC stops the
// program when EscapeStops.
void AwaitKeyAfterMessage(int kind);

// Tells what went wrong in a load: records that stopped being readable (the
// load went on: their message and one more key), then what ended it. A text
// file that does not carry its own name is refused with "Fichier incorrect"
// on a line of its own, and the program stops after a line is typed. True
// when the document was loaded.
bool TellLoad(const LoadResult& load);

// ReadRulesSettings, and its message when LACUNEX.CFG cannot be read. The
// rules are asked for while a document is being worked on: ESC only closes
// the message, as any key or a click does, and the rules stay as they were.
void ReadRulesSettingsAndTell();
