// The document while it is edited: one flat text and one parallel string of
// marks, with the cursor, the selection and the cut buffer. Every command
// applies the same insertion or deletion to both strings, so that attribute i
// always describes text character i.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/bstring.h"
#include "editor/session.h"  // the buffer's records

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

// Text length - 1, always current.
inline int LastIndex() { return Editor.buffer.text.length - 1; }
// The position of the end mark while editing: the number of document
// characters.
inline int EndMarkPosition() { return Editor.buffer.text.length - 2; }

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
