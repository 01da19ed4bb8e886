// The document while it is edited: one flat text and one parallel string of
// marks, with the cursor, the selection and the cut buffer. Every command
// applies the same insertion or deletion to both strings, so that attribute i
// always describes text character i.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/bstring.h"

// Characters with a role of their own in the text.
constexpr char kHardBreak = 0x14;  // end of a paragraph
constexpr char kPageBreak = 0x0C;  // end of a page
constexpr char kEndMarkChar = 0x04;
// The end mark closes the text while it is edited: 0x04 and a space.
constexpr std::string_view kEndMark{"\x04 ", 2};

// The two mark values of a character.
constexpr char Unmarked = 1;
constexpr char Marked = 2;

// What typing, Enter and pasting may grow the text to (the editor's own
// limits): Enter and Shift+Enter refuse at kTextLimit characters, typing
// stops at maxLen (at most kTextLimit less the window width), pasting at
// kPasteLimit.
constexpr int kTextLimit = 6383;
constexpr int kPasteLimit = 6373;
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

// One of each for the whole run; the clipboard keeps its contents from one
// editing pass to the next.
extern EditBufferRecord EditBuffer;
extern ClipboardRecord Clipboard;

// Text length - 1, always current.
inline int LastIndex() { return EditBuffer.text.length - 1; }
// The position of the end mark while editing: the number of document
// characters.
inline int EndMarkPosition() { return EditBuffer.text.length - 2; }

// Inserts s at index (lowered to the end) unless the string would grow past
// limit characters; returns whether it did.
bool InsertText(std::string_view s, EditString& buffer, int index, int limit = kTextLimit);
// Deletes count characters at index (count lowered to what is there); an
// index beyond the end changes nothing.
void DeleteText(EditString& buffer, int index, int count);
// The first occurrence of pattern at or after start, or -1; -1 also when
// start is at or beyond the end, even for an empty pattern.
int FindText(std::string_view pattern, const EditString& buffer, int start);

// Inserts and deletes the same run in the text and its attributes.
bool InsertPaired(std::string_view text, std::string_view attributes, int index,
                  int limit = kTextLimit);
void DeletePaired(int index, int count);

// Edits do not move the selection: before the cursor or the selection is
// used, both are brought back within the document (the selection never
// reaches the end mark).
void KeepCursorAndSelectionInText();

// When the editor starts: appends the end mark and reduces every run of
// paragraph ends before a page break to one.
void PrepareEditBuffer();
// When the editor ends: puts a paragraph end before the end mark and removes
// the mark. The text given back always ends with 0x14; the attributes stay
// one byte longer than the text.
void FinishEditBuffer();
