// Code page 437: the glyph of every byte, and the way back from Unicode.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point shown for byte b (control codes as their glyphs:
// 0x04 the diamond, 0x0C the female sign, 0x14 the pilcrow, 0x7F the house).
char32_t Cp437Glyph(unsigned char b);

// The byte whose glyph is c, or -1 when code page 437 has none. ASCII maps to
// itself; above it only exact glyphs count.
int Cp437FromUnicode(char32_t c);

// Converts UTF-8 text to code page 437 bytes; characters without a byte are
// dropped. Used for the program's own French texts, which are written in
// UTF-8 in the sources.
std::string Cp437(std::string_view utf8);

// Converts code page 437 bytes to UTF-8, each byte as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of c to out.
void AppendUtf8(std::string& out, char32_t c);
