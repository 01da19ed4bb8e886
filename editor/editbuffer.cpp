#include "editor/editbuffer.h"

#include <cstring>

EditBufferRecord EditBuffer;
ClipboardRecord Clipboard;

bool InsertText(std::string_view s, EditString& buffer, int index, int limit) {
  int n = static_cast<int>(s.size());
  limit = std::min(limit, EditString::kRoom);
  if (n + buffer.length > limit) return false;
  index = std::clamp(index, 0, buffer.length);
  // The tail moves right with its terminator.
  std::memmove(buffer.data + index + n, buffer.data + index,
               static_cast<std::size_t>(buffer.length - index + 1));
  std::memcpy(buffer.data + index, s.data(), static_cast<std::size_t>(n));
  buffer.length += n;
  return true;
}

void DeleteText(EditString& buffer, int index, int count) {
  if (index < 0 || index > buffer.length || count <= 0) return;
  count = std::min(count, buffer.length - index);
  std::memmove(buffer.data + index, buffer.data + index + count,
               static_cast<std::size_t>(buffer.length - index - count + 1));
  buffer.length -= count;
}

int FindText(std::string_view pattern, const EditString& buffer, int start) {
  if (start < 0) start = 0;
  if (start >= buffer.length) return -1;
  std::size_t at = buffer.view().find(pattern, static_cast<std::size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool InsertPaired(std::string_view text, std::string_view attributes, int index, int limit) {
  // Both strings have the same length while editing, so the room test
  // answers the same for both.
  if (!InsertText(text, EditBuffer.text, index, limit)) return false;
  InsertText(attributes, EditBuffer.attributes, index, EditString::kRoom);
  return true;
}

void DeletePaired(int index, int count) {
  DeleteText(EditBuffer.attributes, index, count);
  DeleteText(EditBuffer.text, index, count);
}

void KeepCursorAndSelectionInText() {
  const int end = std::max(EndMarkPosition(), 0);
  EditBuffer.cursor = std::clamp(EditBuffer.cursor, 0, end);
  EditBuffer.selectionStart = std::clamp(EditBuffer.selectionStart, 0, end);
  EditBuffer.selectionEnd = std::clamp(EditBuffer.selectionEnd, 0, end);
}

void PrepareEditBuffer() {
  // The attributes may be one byte longer than the text (what the previous
  // pass left); from here on they have exactly its length.
  EditBuffer.attributes.length = std::min(EditBuffer.attributes.length, EditBuffer.text.length);
  EditBuffer.attributes.data[EditBuffer.attributes.length] = 0;
  while (EditBuffer.attributes.length < EditBuffer.text.length)
    EditBuffer.attributes.append(std::string_view(&Unmarked, 1));
  if (EditBuffer.text.length + 2 > EditString::kRoom) {
    // Only a text that the text store could never hold gets here: keep what
    // fits with the end mark rather than edit past the buffer.
    EditBuffer.text.length = EditString::kRoom - 2;
    EditBuffer.text.data[EditBuffer.text.length] = 0;
    EditBuffer.attributes.length = EditBuffer.text.length;
    EditBuffer.attributes.data[EditBuffer.attributes.length] = 0;
  }
  InsertText(kEndMark, EditBuffer.text, EditBuffer.text.length, EditString::kRoom);
  InsertText("\x01\x01", EditBuffer.attributes, EditBuffer.attributes.length, EditString::kRoom);

  static constexpr char kPageEnd[] = {kHardBreak, kHardBreak, kPageBreak};
  const std::string_view pageEnd(kPageEnd, 3);
  // A deletion can only make a new match start one character earlier.
  for (int at = 0; (at = FindText(pageEnd, EditBuffer.text, at)) >= 0; at = std::max(at - 1, 0))
    DeletePaired(at, 1);
}

void FinishEditBuffer() {
  int at = EditBuffer.text.length - 2;
  InsertText(std::string_view(&kHardBreak, 1), EditBuffer.text, at, EditString::kRoom);
  DeleteText(EditBuffer.text, EditBuffer.text.length - 2, 2);
  // The attributes are left alone: the end mark's first Unmarked byte now
  // stands under the final paragraph end.
}
