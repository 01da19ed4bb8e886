// Keys, clicks and pauses written as text, for tables of cases.
//
//   plain text      typed as is, character by character (UTF-8, as code page
//                   437 keys; a '\n' is Enter)
//   <Esc> <Enter> <BS> <Tab> <Space> <lt>   Escape, Enter, Backspace, Tab,
//                   a blank, '<'
//   <F1>..<F12> <Home> <End> <Up> <Down> <Left> <Right> <PgUp> <PgDn>
//   <Ins> <Del>     extended keys (0 then the scan code)
//   <C-Left> <C-Right> <C-Home> <C-End> <C-PgUp> <C-PgDn>   their Ctrl forms
//   <C-a>..<C-z>    the control code; <A-a>..<A-z> the Alt scan code
//   <S-...>         the key with the left Shift down (<S-Enter>, <S-Del>,
//                   <S-Ins>); <S-Tab> is Shift+Tab's own scan code
//   <Key n> <Ext n> a character code or a scan code by number
//   <Click c,r> <Press c,r> <Release c,r> <Move c,r>   the mouse at a screen
//                   cell (column, row from 1); a click is press and release
//                   in one step
//   <Drag c,r c,r>  press, move, release with pauses between, as a hand does
//   <Wait ms>       the virtual clock runs before the next step
//   <Mark name>     the screen recorded once the program waits for input
//   <Hangup>        the terminal goes away
//   <Name*n>        any key n times (<BS*20>, <Right*4>)
//   &               before a token: it joins the previous step (a drag that
//                   arrives in one read)
//
// Ctrl and Alt keys carry no shift state, as a script always gave them;
// only S- sets one. A token the notation does not know throws
// std::invalid_argument naming it.
#pragma once

#include <string_view>

#include "console/scripted/scripted.h"

Script& AddKeys(Script& script, std::string_view notation);
Script Keys(std::string_view notation);

// Document text written with the glyphs the editor shows: the pilcrow for a
// paragraph end, the female sign for a page end, the diamond for the end
// mark; UTF-8 to code page 437 bytes.
std::string Glyphs(std::string_view utf8);

// Marks written one character per byte: '.' unmarked, '#' marked.
std::string MarkBytes(std::string_view notation);
// The same back, for messages: any other byte as '?'.
std::string MarkNotation(std::string_view bytes);
// Whether bytes match a pattern of '.', '#', '?' (either) and a final '*'
// (the rest, if any, unchecked); without '*' the lengths must agree.
bool MarksMatch(std::string_view pattern, std::string_view bytes);
