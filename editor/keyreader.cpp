#include "editor/keyreader.h"

#include "console/console.h"
#include "console/mouse.h"
#include "editor/editorscreen.h"
#include "editor/keytokens.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

using namespace std::string_view_literals;

const std::array<std::string_view, 33> ControlKeyNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
    "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "TS", "US", "SP",
};

const std::array<std::string_view, 141> ExtendedKeyNames = {
    "0", "0", "0", "0", "0", "0", "0", "0",
    "0", "0", "0", "0", "0", "0", "0", "Shift-Tab",
    "Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T", "Alt-Y", "Alt-U", "Alt-I",
    "Alt-O", "Alt-P", "0", "0", "0", "0", "Alt-A", "Alt-S",
    "Alt-D", "Alt-F", "Alt-G", "Alt-H", "Alt-J", "Alt-K", "Alt-L", "0",
    "0", "0", "0", "0", "Alt-Z", "Alt-X", "Alt-C", "Alt-V",
    "Alt-B", "Alt-N", "Alt-M", "0", "0", "0", "0", "0",
    "0", "0", "0", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "0", "0", "Home",
    "H", "PgUp", "0", "G", "0", "D", "0", "END",
    "B", "PgDn", "Ins", "Del", "Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4",
    "Shift-F5", "Shift-F6", "Shift-F7", "Shift-F8", "Shift-F9", "Shift-F10", "Ctrl-F1", "Ctrl-F2",
    "Ctrl-F3", "Ctrl-F4", "Ctrl-F5", "Ctrl-F6", "Ctrl-F7", "Ctrl-F8", "Ctrl-F9", "Ctrl-F10",
    "Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4", "Alt-F5", "Alt-F6", "Alt-F7", "Alt-F8",
    "Alt-F9", "Alt-F10", "Ctrl-PrtSc", "Ctrl-g", "Ctrl-d", "Ctrl-END", "Ctrl-PgDn", "Ctrl-Home",
    "Alt-1", "Alt-2", "Alt-3", "Alt-4", "Alt-5", "Alt-6", "Alt-7", "Alt-8",
    "Alt-9", "Alt-0", "Alt--", "Alt-=", "Ctrl-PgUp", "F11", "F12", "Shift-F11",
    "Shift-F12", "Ctrl-F11", "Ctrl-F12", "Alt-F11", "Alt-F12",
};

namespace {

bool Contains(std::string_view set, std::string_view token) {
  return set.find(token) != std::string_view::npos;
}

bool Between(int value, int low, int high) { return value >= low && value <= high; }

// The token of a status-row label under a click at relative row y and
// absolute column m, or "" between the labels.
std::string_view LabelToken(int y, int m) {
  for (const key::LabelZone& zone : key::LabelZones) {
    if (zone.row == y && Between(m, zone.from, zone.to) && !(zone.textViewOnly && Editor.modes.exercise))
      return zone.token;
  }
  return {};
}

// A key read now, as a token; empty when the caller does not accept it.
KeyToken ReadKeyAsToken(std::string_view allowedChars, std::string_view allowedKeys,
                        bool& shifted) {
  shifted = (ShiftState() & 0x03) != 0;  // taken before the key is read
  const uint8_t k = ReadKey();
  KeyToken token;
  if (k == 0) {
    const uint8_t s = ReadKey();
    token = "$";
    token += s < ExtendedKeyNames.size() ? ExtendedKeyNames[s] : "0"sv;
  } else if (k < 32) {
    token = "$";
    token += ControlKeyNames[k];
  } else if (k == 32 && Contains(allowedKeys, key::Space)) {
    return key::Space;
  } else {
    token = std::string_view(reinterpret_cast<const char*>(&k), 1);
    return Contains(allowedChars, token) ? token : KeyToken{};
  }
  return Contains(allowedKeys, token) ? token : KeyToken{};
}

// The cell of a pixel position relative to the editor's text window, counted
// as in the current window.
WindowCell TextWindowCellAt(PixelPosition p) {
  const TextWindow window = CurrentWindow();
  const int column = p.x / 8 + 1 - (window.left - 1);
  const int row = p.y / 8 + 1 - (window.top - 1);
  return {column - Editor.window.left, row - (Editor.window.top - 1)};
}

// A button is held, pressed at position: "$MOUSE" at once inside the text
// window; a label's token after the release; "" for a click anywhere else.
KeyToken ReadClickAsToken(PixelPosition position) {
  const WindowCell pointer = TextWindowCellAt(position);
  const int x = pointer.column;
  const int y = pointer.row;
  ClickColumn = static_cast<int16_t>(x);
  ClickRow = static_cast<int16_t>(y);
  if (x >= 0 && x < Editor.window.width && y >= 1 && y <= Editor.window.height) return key::Mouse;
  while (ButtonMask() != 0) {
  }
  return LabelToken(y, Editor.window.left + x);
}

}  // namespace

WindowCell PointerInTextWindow() {
  // One query: the column and the row of the same moment.
  return TextWindowCellAt(PointerPixels());
}

KeyToken ReadKeyToken(std::string_view allowedChars, std::string_view allowedKeys) {
  KeyToken token;
  bool shifted = false;
  while (token.empty()) {
    SetEditorCursor(true, Editor.modes.insert);
    if (MouseEnabled) ShowPointer();
    bool key;
    // The press and where it was, from one query: the drag that follows
    // may already be waiting in the driver's queue.
    MouseStatus mouse{};
    while (!(key = KeyWaiting()) && !(MouseEnabled && (mouse = QueryMouse()).buttons != 0)) {
    }
    SetEditorCursor(false, true);
    if (MouseEnabled) HidePointer();
    shifted = false;
    token = key ? ReadKeyAsToken(allowedChars, allowedKeys, shifted) : ReadClickAsToken(mouse.position);
  }
  if (shifted) {
    if (token == key::Ins) token = key::ShiftIns;
    else if (token == key::Del) token = key::ShiftDel;
    else if (token == key::Enter) token = key::ShiftEnter;
  }
  for (const key::AccentEntry& accent : key::AccentKeys)
    if (token == accent.token) return KeyToken(std::string_view(&accent.character, 1));
  return token;
}
