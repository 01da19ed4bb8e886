// The two-row message line across the middle of the screen: load errors,
// the missing rules settings file, a failed save or printout. The teacher
// acknowledges with a key or a left click; ESC after a failed load stops the
// program instead, unless a document has unsaved changes. What it covers is
// not restored.
#pragma once

constexpr int kMessageNotFound = 1;     // FICHIER "OpenName" NON TROUVE.
constexpr int kMessageNoRules = 2;      // the rules settings file cannot be read
constexpr int kMessageCannotSave = 3;   // a file cannot be saved
constexpr int kMessageUnreadable = 4;   // FICHIER "OpenName" ILLISIBLE.
constexpr int kMessageCannotPrint = 5;  // a printout was not delivered
constexpr int kMessageWrongFile = 6;    // "Fichier incorrect": not the file of its name

// When set, the program runs without a screen (the pupils' page is made from
// the command line): a message, and the refusal of a text file that does not
// carry its own name, are handed to it instead of shown. The message then
// counts as acknowledged with a key other than ESC, and so does the one more
// key some messages wait for.
using MessageReceiver = void (*)(int kind);
extern MessageReceiver ReceiveMessage;

// Whether ESC on the message of the kind stops the program.
bool EscapeStops(int kind);

// Shows the message of the kind (any other kind shows nothing but still
// waits), waits for a key or a left click, and returns; ESC stops the
// program when EscapeStops. Leaves the window at rows 14-15, white on light
// grey.
void ShowMessage(int kind);

// The one more key some messages of the kind wait for: ESC stops the
// program when EscapeStops.
void AwaitKeyAfterMessage(int kind);
