// The editor: a loop that updates the screen, reads one key token and
// carries out the command it names, until Esc. It serves two views: text
// mode, where the text is typed and changed, and exercise mode (F3), where
// the text is frozen and the words of the exercise are marked.
#pragma once

#include <string_view>

// The characters the editor accepts when its caller names none: those a
// text file keeps. Any other typed character is turned into its stand-in
// (KeptCharacter) or refused with the bell. A caller's own set refuses
// silently and turns nothing.
extern const std::string_view DefaultAllowedChars;

// What the text would take in the caller's store, which has room for so
// many lines and so many marked words.
struct StoreMeasure {
  int lines = 0;
  int firstBeyond = -1;  // the index of the first character beyond the last line; -1: it all fits
  int marks = 0;         // the marked words the exercise would list
  bool marksFit = true;
};

// What the editor asks of the program around it, handed in by its caller;
// each does nothing here. A test hands one of its own.
class EditorServices {
 public:
  virtual ~EditorServices() = default;
  // A caller that keeps the text in a store of limited room says so and
  // measures the text there. A change that would take the text further
  // beyond its lines, or its marks further beyond their number, is refused
  // with the bell (and undone). While the text does not fit its lines, Esc
  // rings the bell and puts the cursor on the first character beyond them;
  // only a second Esc right after it ends the pass. marksMayGrow is false
  // after a change that cannot add many marked words (a letter typed, a
  // deletion): the marks may then be counted as they were.
  virtual bool KeepsStore() const { return false; }
  virtual StoreMeasure MeasureStore(bool /*marksMayGrow*/) { return {}; }
  // F1, F5 and F10 open parts of the program: the rules summary, the
  // word-list marking, printing.
  virtual void ShowRules() {}
  virtual void MarkFromWordList() {}
  virtual void PrintText() {}
};

// Edits the edit buffer in the window (top row, left column, height rows,
// width columns) until Esc. The flags are the caller's: set when the text or
// the marks change, never cleared here. On return the buffer holds the text
// ending in 0x14, the console window is the full screen and the text cursor
// is hidden.
void EditText(int top, int left, int height, int width, std::string_view allowedChars, int maxLen,
              bool& textChanged, bool& marksChanged, EditorServices& services);

// The edit session as a new run has it: an empty buffer and clipboard, no
// frame title, the text view.
void ClearEditSession();
