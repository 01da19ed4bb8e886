// The editor: a loop that updates the screen, reads one key token and
// carries out the command it names, until Esc. It serves two views: text
// mode, where the text is typed and changed, and exercise mode (F3), where
// the text is frozen and the words of the exercise are marked.
#pragma once

#include <string_view>

// On: typed characters are inserted; off: they overwrite. Set on at every
// editor start; it keeps its last value after the editor returns, and the
// text cursor's shape follows it.
extern bool InsertMode;

// The characters the editor accepts when its caller names none (176).
extern const std::string_view DefaultAllowedChars;

// F1, F5 and F10 open parts of the program that are reached through these
// hooks (the rules summary, the word-list marking, printing); an unset hook
// does nothing.
extern void (*ShowRulesHook)();
extern void (*MarkFromWordListHook)();
extern void (*PrintTextHook)();

// Edits the edit buffer in the window (top row, left column, height rows,
// width columns) until Esc. The flags are the caller's: set when the text or
// the marks change, never cleared here. On return the buffer holds the text
// ending in 0x14, the console window is the full screen and the text cursor
// is hidden.
void EditText(int top, int left, int height, int width, std::string_view allowedChars, int maxLen,
              bool& textChanged, bool& marksChanged);
