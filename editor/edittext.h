// The editor: a loop that updates the screen, reads one key token and
// carries out the command it names, until Esc.
#pragma once

// On: typed characters are inserted; off: they overwrite. Set on at every
// editor start; it keeps its last value after the editor returns, and the
// text cursor's shape follows it.
extern bool InsertMode;
