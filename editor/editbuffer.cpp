#include "editor/editbuffer.h"

#include <cstring>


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
  if (!InsertText(text, Editor.buffer.text, index, limit)) return false;
  InsertText(attributes, Editor.buffer.attributes, index, EditString::kRoom);
  return true;
}

void DeletePaired(int index, int count) {
  DeleteText(Editor.buffer.attributes, index, count);
  DeleteText(Editor.buffer.text, index, count);
}

void KeepCursorAndSelectionInText() {
  const int end = std::max(EndMarkPosition(), 0);
  Editor.buffer.cursor = std::clamp(Editor.buffer.cursor, 0, end);
  Editor.buffer.selectionStart = std::clamp(Editor.buffer.selectionStart, 0, end);
  Editor.buffer.selectionEnd = std::clamp(Editor.buffer.selectionEnd, 0, end);
}

void PrepareEditBuffer() {
  // The attributes may be one byte longer than the text (what the previous
  // pass left); from here on they have exactly its length.
  Editor.buffer.attributes.length = std::min(Editor.buffer.attributes.length, Editor.buffer.text.length);
  Editor.buffer.attributes.data[Editor.buffer.attributes.length] = 0;
  while (Editor.buffer.attributes.length < Editor.buffer.text.length)
    Editor.buffer.attributes.append(std::string_view(&Unmarked, 1));
  if (Editor.buffer.text.length + 2 > EditString::kRoom) {
    // Only a text that the text store could never hold gets here: keep what
    // fits with the end mark rather than edit past the buffer.
    Editor.buffer.text.length = EditString::kRoom - 2;
    Editor.buffer.text.data[Editor.buffer.text.length] = 0;
    Editor.buffer.attributes.length = Editor.buffer.text.length;
    Editor.buffer.attributes.data[Editor.buffer.attributes.length] = 0;
  }
  InsertText(kEndMark, Editor.buffer.text, Editor.buffer.text.length, EditString::kRoom);
  InsertText("\x01\x01", Editor.buffer.attributes, Editor.buffer.attributes.length, EditString::kRoom);

  static constexpr char kPageEnd[] = {kHardBreak, kHardBreak, kPageBreak};
  const std::string_view pageEnd(kPageEnd, 3);
  // A deletion can only make a new match start one character earlier.
  for (int at = 0; (at = FindText(pageEnd, Editor.buffer.text, at)) >= 0; at = std::max(at - 1, 0))
    DeletePaired(at, 1);
}

void FinishEditBuffer() {
  int at = Editor.buffer.text.length - 2;
  InsertText(std::string_view(&kHardBreak, 1), Editor.buffer.text, at, EditString::kRoom);
  DeleteText(Editor.buffer.text, Editor.buffer.text.length - 2, 2);
  // The attributes are left alone: the end mark's first Unmarked byte now
  // stands under the final paragraph end.
}
