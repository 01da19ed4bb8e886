// Our own output layer: keeps what the terminal shows (cells, colours,
// cursor) and turns it into the screen memory with the fewest bytes the
// terminal's description allows.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/console.h"
#include "console/terminal/terminfo.h"

enum class ColourMode : uint8_t {
  None,      // monochrome: attributes only
  Eight,     // ANSI 0-7, bright text bold
  Sixteen,   // ANSI 0-15
  Palette,   // the nearest of the 256-colour palette to each RGB value
  Direct,    // the RGB values themselves
};

ColourMode ColourModeOf(const TerminalCaps& caps);

class Renderer {
 public:
  // utf8: glyphs as UTF-8, else ASCII look-alikes and line drawing.
  void Setup(const TerminalCaps& caps, bool utf8);
  // The terminal's size; a change means everything is drawn afresh.
  void Resize(int rows, int columns);
  // What the terminal shows is unknown (a resize, a continue after a stop):
  // the next frame clears it and draws everything.
  void Forget() {
    valid_ = false;
    cursorVisibility_ = cursorShape_ = -1;
  }

  // Appends to out what turns the terminal into d (nothing when it shows d).
  void Render(const Display& d, std::string& out);
  // The notice of a terminal too small for the screen.
  void RenderNotice(const char* text, std::string& out);
  // Plain colours and charset, for handing the terminal back.
  void Reset(std::string& out);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  // A cell as it looks: the glyph byte in the low 8 bits, then the look's
  // attribute (the text attribute in colour, attribute flags in monochrome).
  using Look = uint32_t;
  static constexpr Look kUnknown = 0xFFFFFFFFu;
  struct Pen {
    int16_t fg = -1, bg = -1;  // -1: the terminal's default
    uint8_t attrs = 0;
    bool operator==(const Pen&) const = default;
  };
  struct Model {
    std::array<Look, kScreenColumns * kScreenRows> cells;
    Pen pen;
    bool penKnown = false;
    bool acs = false;
    int row = -1, column = -1;  // -1: unknown
    // The terminal's scroll region (rows); -1: unknown.
    int top = -1, bottom = -1;
  };

  // One row of the model and the terminal's state besides the cells.
  struct RowState {
    std::array<Look, kScreenColumns> cells;
    Pen pen;
    bool penKnown, acs;
    int row, column, top, bottom;
  };
  RowState SaveRow(int row) const;
  void RestoreRow(int row, const RowState& s);

  Look LookOf(uint8_t ch, uint8_t attr) const;
  Pen PenOf(Look l) const;
  static bool Blank(Look l) { return (l & 0xFF) == ' '; }
  bool CanErase(Look l) const;

  // Expansions made once (Setup forgets them), each in a small slot of its
  // own, a rare long one kept aside.
  struct Expansions {
    enum Kind { kVpa, kHpa, kDown, kUp, kRight, kLeft, kErase, kForeground, kBackground, kKinds };
    static constexpr int kCounts = kScreenColumns + 1;
    struct Slot {
      int8_t length = -1;  // -1: not made yet; -2: kept aside
      char bytes[15];
    };
    std::array<std::array<Slot, kCounts>, kKinds> slots{};
    std::deque<std::string> aside;
    std::array<int8_t, kScreenColumns * kScreenRows> cupLength;
    Expansions() { cupLength.fill(-1); }
  };
  std::string_view Cached(Expansions::Kind kind, int n) const;
  std::size_t CupLength(int row, int column) const;
  std::string MoveBytes(int row, int column) const;
  void Move(int row, int column, std::string& out);
  int GlyphCost(Look l) const;  // 0: not without a charset change
  bool PenFits(Look l) const;
  void PlainPen(std::string& out);
  void SetPen(Look l, std::string& out);
  void SetPenExactly(const Pen& p, std::string& out);
  void AppendColour(bool fg, int colour, std::string& out) const;
  void Glyph(Look l, std::string& out);
  void Put(int row, int column, Look l, std::string& out);
  void DrawRow(int row, const Look* want, std::string& out);
  void ShiftRow(int row, const Look* want, std::string& out);
  struct ScrollPlan {
    int k = 0;  // rows moved down (up when negative); 0: none
    int top = 0, bottom = 0;
  };
  ScrollPlan FindScroll(const Look* want, const bool* dirty) const;
  void Scroll(const ScrollPlan& p, const Look* want, std::string& out);
  void ClearAll(std::string& out);
  void FullRegion(std::string& out);

  TerminalCaps caps_;
  ColourMode mode_ = ColourMode::None;
  bool utf8_ = true;
  bool mono_ = false;
  // The scroll region is left set between frames: the terminal sets it with
  // DECSTBM, whose reset needs no size, and a write in its last column
  // never scrolls it.
  bool keepRegion_ = false;
  // The terminal repeats the character before (REP, ECMA-48's CSI n b): a
  // run of one ASCII glyph is sent once.
  bool repeat_ = false;
  int rows_ = 0, columns_ = 0;
  bool valid_ = false;
  Model m_;
  // The screen memory last rendered; the model shows it.
  std::array<uint8_t, kScreenBytes> raw_{};
  bool rawKnown_ = false;
  int cursorVisibility_ = -1;  // 0 hidden, 1 normal, 2 very visible
  int cursorShape_ = -1;
  std::array<char, 128> acsMap_{};  // line-drawing letter -> the terminal's byte
  mutable Expansions x_;
};

// The glyph drawn without UTF-8: an ASCII character, or 0x100 + a VT100
// line-drawing letter.
int AsciiGlyph(uint8_t b);
