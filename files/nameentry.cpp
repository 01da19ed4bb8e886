#include "files/nameentry.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/mouse.h"
#include "files/screencell.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kPound = 156;  // code page 437

// The ANNULER label of the dialogs' bottom border.
constexpr int kCancelLeft = 32;
constexpr int kCancelRight = 48;

bool IsNameChar(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '$': case kPound: case '#': case '_': case '-': case '@':
    case '*': case '?': case '.': case ':': case '\\':
      return true;
    default:
      return false;
  }
}

uint8_t UpperCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The next code: a click turns into ESC or ENTER, an extended key into 0.
uint8_t ReadEntryCode(int cancelRow) {
  if (MousePresent) ShowPointer();
  uint8_t code;
  if (WaitForKeyOrClick()) {
    Cell c = ClickCell();
    int column = c.column + 1;
    bool onCancel = c.row + 1 == cancelRow && column >= kCancelLeft && column <= kCancelRight;
    code = onCancel ? kEsc : kEnter;
  } else {
    code = UpperCase(ReadKey());
    if (code == 0) ReadKey();  // the scan code; any extended key is refused
  }
  if (MousePresent) HidePointer();
  return code;
}

}  // namespace

bool NameEntry(int column, int row, int width, int cancelRow, Str255& name) {
  auto length = [&] { return static_cast<int>(name.size()); };
  // First shown character, 1-based: the field shows the name's last width
  // characters once it no longer fits.
  int first = length() > width ? length() - width + 1 : 1;
  auto showName = [&] { WriteAt(column, row, name.substr(first - 1)); };

  WriteAt(column, row, std::string(width, '.'));
  showName();
  SetCursorVisible(true);
  DiscardKeys();
  WaitForButtonUp();

  uint8_t code;
  do {
    if (first > 1) showName();
    code = ReadEntryCode(cancelRow);
    if (code == kBackspace) {
      if (!name.empty()) {
        name.cut(name.size() - 1);
        if (first == 1)
          WriteAt(column + length(), row, ".");
        else
          --first;
        showName();
      }
    } else if (IsNameChar(code)) {
      if (length() >= kNameEntryMax) {
        WriteChar('\a');
      } else {
        name += static_cast<char>(code);
        if (length() > width) {
          ++first;  // the field is rewritten before the next key
        } else {
          GoToCell(column + length() - 1, row);
          WriteChar(static_cast<char>(code));
        }
      }
    } else if (code != kEnter && code != kEsc) {
      WriteChar('\a');
    }
  } while (code != kEnter && code != kEsc);

  SetCursorVisible(false);
  return code == kEsc;
}

void StripSpaces(Str255& name) {
  std::size_t blank;
  while ((blank = name.find(' ')) != std::string_view::npos) name.erase(blank, 1);
}
