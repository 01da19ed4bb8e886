// The modes of the edit session. The editor owns them (EditText sets them at
// each start, its keys change them); the key reader, the screen, the marking
// and printing read them.
#pragma once

struct EditModes {
  // On: typed characters are inserted; off: they overwrite. Set on at every
  // editor start; it keeps its last value after the editor returns, and the
  // text cursor's shape follows it (the main menu's too).
  bool insert = true;
  // The exercise view is active; off at every editor start.
  bool exercise = false;
  // Toggled by each inversion of all marks; chooses the F4 label and the
  // value a word list marks with. Off at every editor start.
  bool inverted = false;
};
extern EditModes Modes;
