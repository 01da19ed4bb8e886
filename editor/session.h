// The edit session: the document while it is edited (one flat text and one
// parallel string of marks, with the cursor, the selection), the cut
// buffer, the window and the view, and the modes. One record, owned by the
// editor (EditText sets it up at each start); the key reader, the screen,
// the marking, printing and the text store's flattening read it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kClipboardLimit = 2000;

// The buffer itself has room for the largest document the text store can
// hold, flattened: 150 lines of 255 characters with a break after each, the
// end mark, and the final paragraph end added when editing ends. A loaded
// document above the editing limits is thus edited whole; it only cannot grow.
constexpr int kEditRoom = 150 * 256 + 2;

// A zero-terminated byte string of at most N characters that keeps its
// length, so that no command has to walk the text to find its end.
template <int N>
struct ZString {
  static constexpr int kRoom = N;
  char data[N + 1] = {};
  int length = 0;

  std::string_view view() const { return {data, static_cast<std::size_t>(length)}; }
  // The byte at i; 0 at the terminator and beyond it.
  unsigned char at(int i) const {
    return (i >= 0 && i < length) ? static_cast<unsigned char>(data[i]) : 0;
  }
  char operator[](int i) const { return data[i]; }
  char& operator[](int i) { return data[i]; }
  // Replaces the contents, cut to the room.
  void assign(std::string_view s) {
    length = static_cast<int>(std::min<std::size_t>(s.size(), N));
    std::copy_n(s.data(), length, data);
    data[length] = 0;
  }
  // Empties it, writing only the bytes it used: a buffer never filled costs
  // no memory.
  void clear() {
    std::fill_n(data, length + 1, 0);
    length = 0;
  }
  // Appends, cut to the room.
  void append(std::string_view s) {
    int n = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(N - length)));
    std::copy_n(s.data(), n, data + length);
    length += n;
    data[length] = 0;
  }
};

using EditString = ZString<kEditRoom>;

struct EditBufferRecord {
  EditString text;
  EditString attributes;
  int cursor = 0;          // 0 .. end mark position
  int selectionStart = 0;  // the selected run is [start, end) when start < end
  int selectionEnd = 0;
  int maxLen = 0;          // the typing limit of this editing pass
};

struct ClipboardRecord {
  ZString<kClipboardLimit> text;
  ZString<kClipboardLimit> attributes;
};

// The text window of one editing pass, in screen cells. It keeps its values
// after the editor returns: the key reader places the main menu's clicks by
// it too.
struct EditorWindowRecord {
  int top = 6;
  int left = 5;
  int height = 15;
  int width = 70;
};

// Where display lines begin, as far as the view has walked: entry k (from 1)
// is the text index of the k-th display line; entry 1 is always 0. It grows
// as the text needs, so no number of empty paragraphs can overrun it.
class LineStartTable {
 public:
  int& operator[](int k) {
    if (k < 1) k = 1;
    if (static_cast<std::size_t>(k) >= entries_.size()) entries_.resize(static_cast<std::size_t>(k) + 64, 0);
    return entries_[static_cast<std::size_t>(k)];
  }
  void Reset() { entries_.assign(1024, 0); }

 private:
  std::vector<int> entries_;  // empty until used: the session is constant-initialized
};

struct EditModes {
  // On: typed characters are inserted; off: they overwrite. Set on at every
  // editor start; it keeps its last value after the editor returns, and the
  // text cursor's shape follows it (the main menu's too).
  bool insert = true;
  // The exercise view is active; off at every editor start.
  bool exercise = false;
  // Toggled by each inversion of all marks; chooses the F4 label and the
  // value a word list marks with. Off at every editor start.
  bool inverted = false;
};

struct EditSession {
  constexpr EditSession(EditBufferRecord& b, ClipboardRecord& c) : buffer(b), clipboard(c) {}
  // The two buffers are records of their own, all zeros at start, so that
  // their memory costs nothing until it is written.
  EditBufferRecord& buffer;
  ClipboardRecord& clipboard;  // keeps its contents from one pass to the next
  EditModes modes;
  EditorWindowRecord window;
  // The view: the entry of lineStarts shown on the window's first row, and,
  // left by the last full update, where the screen cursor was put and where
  // the display line holding the cursor began.
  LineStartTable lineStarts;
  int topLine = 1;
  int cursorColumn = 1;
  int cursorRow = 1;
  int cursorLineStart = 0;
  // The text does not fit the lines its store has room for (a loaded text,
  // typing never makes one): the text view's row 25 says so.
  bool textTooLong = false;
};
// One for the whole run: the buffer is emptied in place, never replaced.
extern EditSession Editor;
