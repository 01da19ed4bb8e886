// What the renderer and the back end need to know of a terminal, read from
// its terminfo description (libtinfo only: no curses screen is made).
#pragma once

#include <string>

struct TerminalCaps {
  // Cursor movement.
  std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, home, cr;
  // Erasing, inserting and deleting characters, scrolling a region.
  std::string clear, el, ech, ich, ich1, dch, dch1, csr, ind, ri, indn, rin;
  // The character before it repeated.
  std::string rep;
  // Attributes and colours.
  std::string sgr0, bold, blink, smul, rev, setaf, setab;
  // Line drawing (the ASCII fallback).
  std::string smacs, rmacs, acsc;
  // The cursor, the alternate screen, the bell.
  std::string civis, cnorm, cvvis, cursorShape /* Ss */, smcup, rmcup, bel;
  bool bce = false;   // erasing paints the current background
  bool am = false;    // writing the last column wraps
  bool xenl = false;  // ... but only at the next character
  bool metaKey = false;
  int colours = 0;    // 0: none
  bool direct = false;  // colours are RGB values
};

// Reads the description of term for the terminal on fd. False when this
// system has none.
bool LoadTerminalCaps(const char* term, int fd, TerminalCaps& caps);

// A terminfo string of the loaded description, padding removed; empty when
// it has none. For the key strings the decoder learns.
std::string TerminfoString(const char* name);

// A parameterised string expanded (tiparm), its padding ($<5>) removed.
std::string Expand(const std::string& cap, int p1, int p2 = 0);
