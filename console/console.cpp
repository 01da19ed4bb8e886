// The console services on the emulated screen memory, keyboard buffer and
// mouse driver. A back end shows the memory and fills the queues.
#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "console/backend.h"
#include "console/driver.h"

namespace {

// The program may run its console code before any back end is installed
// (unit tests of drawing code): then nothing is shown and there is no input.
class NullBackend final : public Backend {
 public:
  void Poll(int waitMs) override {
    if (waitMs != 0) {
      std::fputs("console: waiting for input without a back end\n", stderr);
      std::abort();
    }
  }
  void Sleep(int ms) override { now_ += static_cast<uint64_t>(ms); }
  uint64_t Milliseconds() override { return now_; }
  void Bell() override {}
  bool MouseAvailable() override { return false; }
  [[noreturn]] void Exit(int code) override { std::exit(code); }

 private:
  uint64_t now_ = 0;
};

NullBackend gNullBackend;
Backend* gBackend = &gNullBackend;

uint8_t gColourMemory[kScreenBytes];
uint8_t gMonoMemory[kScreenBytes];
uint8_t gBios[256];

int gWinLeft = 1, gWinTop = 1, gWinRight = kScreenColumns, gWinBottom = kScreenRows;
int gCurColumn = 1, gCurRow = 1;  // absolute screen cell
uint8_t gAttr = 0x07;
uint8_t gCursorStart = 6, gCursorEnd = 7;

std::deque<KeyEvent> gKeys;
int gPendingScan = -1;
uint8_t gPendingShift = 0;

// Mouse events as they arrived, waiting for button queries to apply them.
struct QueuedMouse {
  MouseEvent event;
  uint64_t arrivedMs;
};
std::deque<QueuedMouse> gMouseQueue;
bool gMouseReady = false;  // a reset found a driver
int gPointerCounter = -1;  // visible at 0
uint16_t gButtons = 0;
int gPointerColumn = 1, gPointerRow = 1;

std::vector<std::string> gParams;
HangupHandler gHangupHandler = nullptr;
uint32_t gRandSeed = 0;

// A program that reads the mouse queries it at least this often (the title
// animation every 50 ms; a polling loop at once). A timed wait longer than
// this, or an event left this long without a query, is a time the program
// was not reading the mouse.
constexpr uint64_t kMouseReadGapMs = 250;

// A press beyond the screen is on nothing: taken at the nearest edge it
// would click the labels of rows 1 and 25. Moves and releases keep to the
// edge, so that a drag that leaves the screen still ends.
bool OffScreenPress(const MouseEvent& e) {
  return e.action == MouseAction::Press &&
         (e.column < 1 || e.column > kScreenColumns || e.row < 1 || e.row > kScreenRows);
}

void MovePointer(const MouseEvent& e) {
  gPointerColumn = std::clamp<int>(e.column, 1, kScreenColumns);
  gPointerRow = std::clamp<int>(e.row, 1, kScreenRows);
}

uint16_t ButtonBit(const MouseEvent& e) { return static_cast<uint16_t>(1u << std::min<int>(e.button, 2)); }

// As a DOS driver, which reports the state of the moment: what happened
// while the program was not reading the mouse is not replayed to it later.
// The queued events that arrived before arrivedBefore are dropped, leaving
// only their effect on the state: the pointer where they took it, and the
// buttons they released up. A press that no query saw is no press.
void ForgetUnreadMouse(uint64_t arrivedBefore = UINT64_MAX) {
  while (!gMouseQueue.empty() && gMouseQueue.front().arrivedMs < arrivedBefore) {
    MouseEvent e = gMouseQueue.front().event;
    gMouseQueue.pop_front();
    if (OffScreenPress(e)) continue;
    MovePointer(e);
    if (e.action == MouseAction::Release) gButtons &= static_cast<uint16_t>(~ButtonBit(e));
  }
}

// Events no query has taken for longer than a reading program leaves them.
void ForgetStaleMouse() {
  const uint64_t now = gBackend->Milliseconds();
  if (now > kMouseReadGapMs) ForgetUnreadMouse(now - kMouseReadGapMs);
}

// Consecutive input queries that found nothing with no output, delay or
// input in between. The first few only look (a loop may check the keyboard
// and the mouse in turn while it draws); later ones block until input
// arrives, so a polling loop sleeps instead of spinning. The program has no
// loop that watches the clock (its timed waits are Delay), so nothing needs
// such a wait to end by itself.
int gIdleStreak = 0;
constexpr int kFreeLooks = 3;

void IdlePoll() {
  if (!gMouseQueue.empty()) ForgetStaleMouse();
  if (gIdleStreak < kFreeLooks) {
    ++gIdleStreak;
    gBackend->Poll(0);
  } else {
    gBackend->Poll(kWaitForInput);
  }
}

void Progress() { gIdleStreak = 0; }

uint8_t* Cell(int column, int row) {
  return ActiveScreen() + ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

void ScrollWindowUp() {
  for (int row = gWinTop; row < gWinBottom; ++row)
    std::memmove(Cell(gWinLeft, row), Cell(gWinLeft, row + 1),
                 static_cast<std::size_t>(gWinRight - gWinLeft + 1) * 2);
  for (int column = gWinLeft; column <= gWinRight; ++column) {
    uint8_t* c = Cell(column, gWinBottom);
    c[0] = ' ';
    c[1] = gAttr;
  }
}

void NewLine() {
  if (gCurRow < gWinBottom) {
    ++gCurRow;
  } else {
    ScrollWindowUp();
  }
}

void ResetBios() {
  std::memset(gBios, 0, sizeof gBios);
  gBios[kBiosVideoMode] = 3;
  SetBiosWord(kBiosCrtPort, kColourPort);
}

}  // namespace

// ---- Screen memory and BIOS data ------------------------------------------------

uint8_t* VideoMemory(uint16_t segment) {
  if (segment == kColourSegment) return gColourMemory;
  if (segment == kMonoSegment) return gMonoMemory;
  return nullptr;
}

uint8_t* ActiveScreen() { return BiosWord(kBiosCrtPort) == kMonoPort ? gMonoMemory : gColourMemory; }

uint8_t BiosByte(int offset) { return gBios[offset & 0xFF]; }
void SetBiosByte(int offset, uint8_t value) { gBios[offset & 0xFF] = value; }
uint16_t BiosWord(int offset) {
  return static_cast<uint16_t>(gBios[offset & 0xFF] | (gBios[(offset + 1) & 0xFF] << 8));
}
void SetBiosWord(int offset, uint16_t value) {
  gBios[offset & 0xFF] = static_cast<uint8_t>(value & 0xFF);
  gBios[(offset + 1) & 0xFF] = static_cast<uint8_t>(value >> 8);
}

// ---- Window, cursor, colours -----------------------------------------------------

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  gWinLeft = left;
  gWinTop = top;
  gWinRight = right;
  gWinBottom = bottom;
  gCurColumn = left;
  gCurRow = top;
}

TextWindow CurrentWindow() { return {gWinLeft, gWinTop, gWinRight, gWinBottom}; }

void ClearWindow() {
  Progress();
  for (int row = gWinTop; row <= gWinBottom; ++row)
    for (int column = gWinLeft; column <= gWinRight; ++column) {
      uint8_t* c = Cell(column, row);
      c[0] = ' ';
      c[1] = gAttr;
    }
  gCurColumn = gWinLeft;
  gCurRow = gWinTop;
}

void ClearToEndOfLine() {
  for (int column = gCurColumn; column <= gWinRight; ++column) {
    uint8_t* c = Cell(column, gCurRow);
    c[0] = ' ';
    c[1] = gAttr;
  }
}

void GoTo(int column, int row) {
  int c = gWinLeft + column - 1;
  int r = gWinTop + row - 1;
  if (column < 1 || row < 1 || c > gWinRight || r > gWinBottom) return;
  gCurColumn = c;
  gCurRow = r;
}

int WhereColumn() { return gCurColumn - gWinLeft + 1; }
int WhereRow() { return gCurRow - gWinTop + 1; }

void SetTextColour(int colour) {
  // Bit 4 of the colour number is the blink bit, bit 7 of the attribute.
  gAttr = static_cast<uint8_t>((gAttr & 0x70) | (colour & 0x0F) | ((colour & 0x10) << 3));
}
void SetBackground(int colour) { gAttr = static_cast<uint8_t>((gAttr & 0x8F) | ((colour & 7) << 4)); }
uint8_t TextAttribute() { return gAttr; }
void SetTextAttribute(uint8_t attribute) { gAttr = attribute; }

void WriteChar(char ch) {
  Progress();
  switch (ch) {
    case '\a':
      Bell();
      return;
    case '\r':
      gCurColumn = gWinLeft;
      return;
    case '\n':
      NewLine();
      return;
    default:
      break;
  }
  uint8_t* c = Cell(gCurColumn, gCurRow);
  c[0] = static_cast<uint8_t>(ch);
  c[1] = gAttr;
  if (gCurColumn < gWinRight) {
    ++gCurColumn;
  } else {
    gCurColumn = gWinLeft;
    NewLine();
  }
}

void WriteText(std::string_view s) {
  if (s.empty()) return;
  Progress();
  std::size_t i = 0;
  while (i < s.size()) {
    // A run of printable characters up to the window's right edge goes
    // straight into the screen memory; BEL, CR and LF take WriteChar's way.
    const std::size_t room = static_cast<std::size_t>(gWinRight - gCurColumn + 1);
    std::size_t end = i;
    while (end < s.size() && end - i < room && s[end] != '\a' && s[end] != '\r' && s[end] != '\n') ++end;
    if (end == i) {
      WriteChar(s[i++]);
      continue;
    }
    uint8_t* c = Cell(gCurColumn, gCurRow);
    for (std::size_t k = i; k < end; ++k, c += 2) {
      c[0] = static_cast<uint8_t>(s[k]);
      c[1] = gAttr;
    }
    gCurColumn += static_cast<int>(end - i);
    if (gCurColumn > gWinRight) {
      gCurColumn = gWinLeft;
      NewLine();
    }
    i = end;
  }
}

void WriteLine(std::string_view s) {
  WriteText(s);
  WriteChar('\r');
  WriteChar('\n');
}

std::string ReadConsoleLine(std::size_t max) {
  std::string line;
  for (;;) {
    const uint8_t k = ReadWholeKey();
    if (k == 0) continue;  // an extended key has no place in a line
    if (k == '\r') break;
    if (k == 8) {
      if (!line.empty()) {
        line.pop_back();
        if (gCurColumn > gWinLeft) {
          --gCurColumn;
          uint8_t* c = Cell(gCurColumn, gCurRow);
          c[0] = ' ';
          c[1] = gAttr;
        }
      }
      continue;
    }
    if (k < 32 || line.size() >= max) continue;
    line += static_cast<char>(k);
    WriteChar(static_cast<char>(k));
  }
  WriteLine();
  return line;
}

// ---- Hardware cursor ------------------------------------------------------------

void SetCursorType(uint8_t start, uint8_t end) {
  gCursorStart = start;
  gCursorEnd = end;
}
uint8_t CursorStartLine() { return gCursorStart; }
uint8_t CursorEndLine() { return gCursorEnd; }

// ---- Keyboard ----------------------------------------------------------------------

void PushKey(const KeyEvent& key) { gKeys.push_back(key); }
void PushMouse(const MouseEvent& event) { gMouseQueue.push_back({event, gBackend->Milliseconds()}); }
bool InputIdle() { return gKeys.empty() && gPendingScan < 0 && gMouseQueue.empty(); }

bool KeyWaiting() {
  if (gPendingScan >= 0 || !gKeys.empty()) return true;
  IdlePoll();
  if (gKeys.empty()) return false;
  Progress();
  return true;
}

uint8_t ReadKey() {
  if (gPendingScan >= 0) {
    uint8_t s = static_cast<uint8_t>(gPendingScan);
    gPendingScan = -1;
    return s;
  }
  // Waiting for a key is not reading the mouse: clicks meanwhile are lost,
  // as they would be on the machine, instead of being acted on by the next
  // screen that reads the mouse.
  if (gKeys.empty()) {
    while (gKeys.empty()) {
      ForgetUnreadMouse();
      IdlePoll();
    }
    ForgetUnreadMouse();
  }
  Progress();
  KeyEvent k = gKeys.front();
  gKeys.pop_front();
  if (k.ch == 0) {
    gPendingScan = k.scan;
    gPendingShift = k.shift;
  }
  return k.ch;
}

uint8_t ReadWholeKey() {
  const uint8_t k = ReadKey();
  if (k == 0) ReadKey();
  return k;
}

uint8_t ShiftState() {
  if (gPendingScan >= 0) return gPendingShift;
  if (!gKeys.empty()) return gKeys.front().shift;
  return 0;
}

void DiscardKeys() {
  gKeys.clear();
  gPendingScan = -1;
}


// ---- Mouse driver -------------------------------------------------------------------

namespace driver {

bool Reset() {
  ForgetUnreadMouse();
  gMouseReady = gBackend->MouseAvailable();
  gPointerCounter = -1;
  if (!gMouseReady) gButtons = 0;
  return gMouseReady;
}

void Show() {
  if (gPointerCounter < 0) ++gPointerCounter;
}
void Hide() { --gPointerCounter; }
bool Visible() { return gMouseReady && gPointerCounter >= 0; }

State Current() {
  if (!gMouseReady) return {0, 0, 0};
  return {gButtons, static_cast<int16_t>(8 * (gPointerColumn - 1)),
          static_cast<int16_t>(8 * (gPointerRow - 1))};
}

State Query() {
  if (gMouseQueue.empty()) {
    IdlePoll();
  } else {
    ForgetStaleMouse();
  }
  // One event per query. The program reads the buttons and then, in another
  // call, the position, and takes both for one moment; a terminal may deliver
  // a whole drag (press, moves, release) in one read. Applied one by one, a
  // press is seen where it happened and before its release, and every cell of
  // a drag is passed through. A terminal larger than the screen reports
  // cells beyond it: a press there is dropped.
  while (!gMouseQueue.empty()) {
    MouseEvent e = gMouseQueue.front().event;
    gMouseQueue.pop_front();
    Progress();
    if (OffScreenPress(e)) continue;
    MovePointer(e);
    if (e.action == MouseAction::Press) gButtons |= ButtonBit(e);
    if (e.action == MouseAction::Release) gButtons &= static_cast<uint16_t>(~ButtonBit(e));
    break;
  }
  return Current();
}

}  // namespace driver

// ---- Time ---------------------------------------------------------------------------

void Delay(int milliseconds) {
  Progress();
  if (milliseconds <= 0) return;
  // A short pause belongs to a loop that reads the mouse between pauses; a
  // long one is a wait during which nothing reads it.
  const bool waiting = static_cast<uint64_t>(milliseconds) > kMouseReadGapMs;
  if (waiting) ForgetUnreadMouse();
  gBackend->Step(milliseconds);
  if (waiting) ForgetUnreadMouse();
}


void SeedRandom() { gRandSeed = gBackend->TimeSeed(); }

int RandomNumber(int n) {
  if (n < 1) return 0;
  gRandSeed = gRandSeed * 134775813u + 1u;
  return static_cast<int>((static_cast<uint64_t>(gRandSeed) * static_cast<uint64_t>(n)) >> 32);
}

// ---- Program -------------------------------------------------------------------------

int ParamCount() { return static_cast<int>(gParams.size()); }
std::string ParamStr(int i) {
  if (i < 1 || i > ParamCount()) return {};
  return gParams[static_cast<std::size_t>(i - 1)];
}
void SetParams(int argc, const char* const* argv) {
  gParams.clear();
  for (int i = 1; i < argc; ++i) gParams.emplace_back(argv[i]);
}

void ExitProgram(int code) {
  gBackend->Exit(code);
  std::abort();  // a back end's Exit never returns
}

void Bell() { gBackend->Bell(); }

// ---- Back end ---------------------------------------------------------------------

Display CurrentDisplay() {
  Display d{};
  d.cells = ActiveScreen();
  d.monochrome = BiosByte(kBiosVideoMode) == 7;
  if (gCursorStart & 0x20) {
    d.cursor = CursorShape::Hidden;
  } else if (gCursorStart + 3 <= gCursorEnd) {
    d.cursor = CursorShape::Block;
  } else {
    d.cursor = CursorShape::Underline;
  }
  d.cursorColumn = gCurColumn;
  d.cursorRow = gCurRow;
  d.pointerShown = driver::Visible();
  d.pointerColumn = gPointerColumn;
  d.pointerRow = gPointerRow;
  return d;
}

void SetHangupHandler(HangupHandler handler) { gHangupHandler = handler; }
void RunHangupHandler() {
  // Once only: a second signal while saving must not start over.
  HangupHandler h = gHangupHandler;
  gHangupHandler = nullptr;
  if (h) h();
}

void InstallBackend(Backend* backend) { gBackend = backend ? backend : &gNullBackend; }
Backend* CurrentBackend() { return gBackend; }

void ResetConsole() {
  std::memset(gColourMemory, 0, sizeof gColourMemory);
  std::memset(gMonoMemory, 0, sizeof gMonoMemory);
  for (int i = 0; i < kScreenBytes; i += 2) {
    gColourMemory[i] = gMonoMemory[i] = ' ';
    gColourMemory[i + 1] = gMonoMemory[i + 1] = 0x07;
  }
  ResetBios();
  gWinLeft = gWinTop = 1;
  gWinRight = kScreenColumns;
  gWinBottom = kScreenRows;
  gCurColumn = gCurRow = 1;
  gAttr = 0x07;
  gCursorStart = 6;
  gCursorEnd = 7;
  gKeys.clear();
  gPendingScan = -1;
  gPendingShift = 0;
  gMouseQueue.clear();
  gMouseReady = false;
  gPointerCounter = -1;
  gButtons = 0;
  gPointerColumn = gPointerRow = 1;
  gParams.clear();
  gRandSeed = 0;
  gIdleStreak = 0;
  gHangupHandler = nullptr;
}

namespace {
// The console starts in the state a freshly booted machine has.
struct ConsoleStartup {
  ConsoleStartup() { ResetConsole(); }
} gConsoleStartup;
}  // namespace
