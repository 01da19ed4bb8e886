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

// The characters the editor accepts when its caller names none: those a
// text file keeps. Any other typed character is turned into its stand-in
// (KeptCharacter) or refused with the bell. A caller's own set refuses
// silently and turns nothing.
extern const std::string_view DefaultAllowedChars;

// Set by a caller that keeps the text in lines of limited number: the number
// of lines the text would take now, and in firstBeyond the index of its
// first character beyond the last line there is room for (-1 when it all
// fits). A change that would take the text further beyond is refused with
// the bell; while the text does not fit, Esc rings the bell and puts the
// cursor on that character, and only a second Esc right after it ends the
// pass. Unset: no such limit.
extern int (*MeasureLinesHook)(int& firstBeyond);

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
