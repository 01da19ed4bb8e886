// The saved document area and the cursor shapes.
#include "screen/screenarea.h"

#include <cstring>
#include <memory>

#include "console/console.h"

namespace {
// Skips two rows of 80 cells at 2 bytes each: 2 * 160 = 320.
constexpr int kAreaOffset = 320;  // row 3
constexpr int kAreaBytes = 3200;  // rows 3 to 22
std::unique_ptr<uint8_t[]> SavedArea;
// Kept from the save so that the restore writes to the same video memory.
uint16_t SavedSegment = kColourSegment;
uint8_t EditorCursorShape[2] = {6, 7};
}  // namespace

void SaveTextArea() {
  // Allocated once and reused: a second save overwrites the first, so saves do not nest.
  if (!SavedArea) SavedArea = std::make_unique<uint8_t[]>(kAreaBytes);
  SavedSegment = BiosWord(kBiosCrtPort) == kMonoPort ? kMonoSegment : kColourSegment;
  std::memcpy(SavedArea.get(), VideoMemory(SavedSegment) + kAreaOffset, kAreaBytes);
}

void RestoreTextArea() {
  if (!SavedArea) return;
  std::memcpy(VideoMemory(SavedSegment) + kAreaOffset, SavedArea.get(), kAreaBytes);
}

void SetCursorVisible(bool visible) {
  if (visible) {
    SetCursorType(6, 7);
  } else {
    SetCursorType(0x26, 7);
  }
}

// Call while the normal cursor is set: SetEditorCursor later brings back the shape read here.
void RecordCursorShape() {
  EditorCursorShape[0] = CursorStartLine();
  EditorCursorShape[1] = CursorEndLine();
}

void SetEditorCursor(bool visible, bool normal) {
  if (!visible) {
    SetCursorType(0x20, 0);
  } else if (normal) {
    SetCursorType(EditorCursorShape[0], EditorCursorShape[1]);
  } else {
    // A taller cursor: with 6 and 7 recorded, it runs from 1 to 7.
    SetCursorType(1, EditorCursorShape[1]);
  }
}

void ResetScreenArea() {
  SavedArea.reset();
  SavedSegment = kColourSegment;
  EditorCursorShape[0] = 6;
  EditorCursorShape[1] = 7;
}
