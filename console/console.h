// The text console, keyboard, clock and program services that every module
// uses. They work on an emulated text-mode screen memory and BIOS data area;
// a back end (console/backend.h) shows that memory and feeds the keyboard and
// the mouse. Nothing outside console/ touches the terminal or the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Screen memory and BIOS data area -------------------------------------

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourPort = 0x3D4;
constexpr uint16_t kMonoPort = 0x3B4;
constexpr int kBiosVideoMode = 0x49;   // byte: 3 colour 80x25, 7 monochrome
constexpr int kBiosCrtPort = 0x63;     // word: 3D4h colour, 3B4h monochrome

// The 4000 bytes of text screen memory at segment B800h or B000h: character
// then attribute, rows 160 bytes apart. Any other segment gives nullptr.
uint8_t* VideoMemory(uint16_t segment);
// The screen memory the console writes to and the back end shows: B000h when
// the controller port word is 3B4h, B800h otherwise.
uint8_t* ActiveScreen();

uint8_t BiosByte(int offset);
void SetBiosByte(int offset, uint8_t value);
uint16_t BiosWord(int offset);
void SetBiosWord(int offset, uint16_t value);

// ---- Text window, cursor and colours ---------------------------------------

// Absolute 1-based screen cells; puts the cursor on the window's first cell.
// A window that does not fit the screen is refused.
void SetWindow(int left, int top, int right, int bottom);
struct TextWindow {
  int left, top, right, bottom;
};
TextWindow CurrentWindow();

void ClearWindow();       // blanks in the current colours, cursor to (1, 1)
void ClearToEndOfLine();  // blanks from the cursor to the window's right edge

// Window-relative, counted from 1. A position outside the window is ignored.
void GoTo(int column, int row);
int WhereColumn();
int WhereRow();

// Text colour 0-15, plus 16 to blink; background 0-7.
void SetTextColour(int colour);
void SetBackground(int colour);
uint8_t TextAttribute();  // background << 4 | text colour, bit 7 blink
void SetTextAttribute(uint8_t attribute);

// Writes at the cursor: BEL rings and writes nothing, CR goes to the window's
// first column, LF to the next row; every other byte is shown as its code
// page 437 glyph. Past the right edge writing goes on at the next row; past
// the last row the window scrolls up one row.
void WriteChar(char c);
void WriteText(std::string_view s);
void WriteLine(std::string_view s = {});  // the text, then CR LF
// Reads a line from the keyboard with echo until Enter; Backspace takes back
// the last character. The line has at most max characters.
std::string ReadConsoleLine(std::size_t max = 255);

// ---- Hardware text cursor (BIOS video services 01h and 03h) ----------------

// Scan lines of the cursor: start bit 5 (20h) hides it; a start well above the
// end is the tall block, start 6 end 7 the usual underline.
void SetCursorType(uint8_t start, uint8_t end);
uint8_t CursorStartLine();
uint8_t CursorEndLine();

// ---- Keyboard -----------------------------------------------------------------

// True when a key is waiting (or the scan code of an extended key read
// half-way); never consumes it.
bool KeyWaiting();
// One character code, waiting if needed; an extended key gives 0 and then,
// at the next call, its scan code.
uint8_t ReadKey();
// One key whole: its character, or 0 for an extended key, whose scan code is
// read with it. A key that only answers (a message, a question) does nothing
// else: its scan code never reaches the next reader as a character.
uint8_t ReadWholeKey();
// The BIOS shift flags that belong to the key about to be read: bit 0 right
// Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt. 0 when no key is waiting.
uint8_t ShiftState();
// Drops every waiting key.
void DiscardKeys();

// ---- Time -----------------------------------------------------------------

void Delay(int milliseconds);
void SeedRandom();                 // from the time of day
int RandomNumber(int n);           // 0 .. n-1; 0 when n < 1

// ---- Program --------------------------------------------------------------

int ParamCount();
std::string ParamStr(int i);  // 1-based; "" beyond the count
void SetParams(int argc, const char* const* argv);

// Ends the program: the back end puts the terminal back first.
[[noreturn]] void ExitProgram(int code);

// Rings the bell without writing anything.
void Bell();
