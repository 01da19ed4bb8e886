// The key tokens the program acts on, named once. A token is "$" and the
// name the key reader gives the key (ControlKeyNames, ExtendedKeyNames), or a
// typed character alone. The arrows have the French initials: "H" haut, "B"
// bas, "G" gauche, "D" droite; Ctrl+Left and Ctrl+Right are "Ctrl-g" and
// "Ctrl-d" for the same reason.
#pragma once

#include <string_view>

namespace key {

inline constexpr std::string_view Esc = "$ESC";
inline constexpr std::string_view Enter = "$CR";
inline constexpr std::string_view ShiftEnter = "$Shift-CR";
inline constexpr std::string_view Backspace = "$BS";
inline constexpr std::string_view Space = "$SP";
inline constexpr std::string_view Tab = "$HT";
inline constexpr std::string_view ShiftTab = "$Shift-Tab";
inline constexpr std::string_view Ins = "$Ins";
inline constexpr std::string_view ShiftIns = "$Shift-Ins";
inline constexpr std::string_view Del = "$Del";
inline constexpr std::string_view ShiftDel = "$Shift-Del";
inline constexpr std::string_view Up = "$H";
inline constexpr std::string_view Down = "$B";
inline constexpr std::string_view Left = "$G";
inline constexpr std::string_view Right = "$D";
inline constexpr std::string_view Home = "$Home";
inline constexpr std::string_view End = "$END";
inline constexpr std::string_view PgUp = "$PgUp";
inline constexpr std::string_view PgDn = "$PgDn";
inline constexpr std::string_view CtrlHome = "$Ctrl-Home";
inline constexpr std::string_view CtrlEnd = "$Ctrl-END";
inline constexpr std::string_view CtrlPgUp = "$Ctrl-PgUp";
inline constexpr std::string_view CtrlPgDn = "$Ctrl-PgDn";
inline constexpr std::string_view CtrlLeft = "$Ctrl-g";
inline constexpr std::string_view CtrlRight = "$Ctrl-d";
inline constexpr std::string_view F1 = "$F1";
inline constexpr std::string_view F2 = "$F2";
inline constexpr std::string_view F3 = "$F3";
inline constexpr std::string_view F4 = "$F4";
inline constexpr std::string_view F5 = "$F5";
inline constexpr std::string_view F8 = "$F8";
inline constexpr std::string_view F10 = "$F10";
// A press inside the editor's text window, given while the button is held.
inline constexpr std::string_view Mouse = "$MOUSE";

// The sets a reader accepts, looked up by substring: each token is followed
// by the next one's "$" (or a last "$"), so that "$F1" is not found in
// "$F10".
// The editor's keys: its commands, its movements and the accented letters.
inline constexpr std::string_view EditorKeys =
    "$Ins$ESC$BS$G$D$H$B$Home$END$Shift-Ins$Shift-Del$Shift-CR$SO$Ctrl-Home$Ctrl-END$PgUp$PgDn"
    "$Ctrl-PgUp$Ctrl-PgDn$Del$Ctrl-d$Ctrl-g$HT$Shift-Tab$CR$F1$F3$F4$F5$F10$Alt-S$Alt-5$Alt--"
    "$Alt-J$Alt-M$Alt-N$Alt-A$Alt-E$Alt-I$Alt-O$Alt-U$";
// The main menu's keys: leave, save, edit again.
inline constexpr std::string_view MenuKeys = "$ESC$F2$$F3";

// Keys that stand for a character once accepted (Alt+E gives é, ...).
struct AccentEntry {
  std::string_view token;
  char character;
};
inline constexpr AccentEntry AccentKeys[] = {
    {"$Alt-S", '\xE1'},  // ß
    {"$Alt-5", '\xAE'},  // «
    {"$Alt--", '\xAF'},  // »
    {"$Alt-J", '\xA8'},  // ¿
    {"$Alt-M", '\xAD'},  // ¡
    {"$Alt-N", '\xA4'},  // ñ
    {"$SO", '\xA5'},     // Ñ (Ctrl+N)
    {"$Alt-A", '\xA0'},  // á
    {"$Alt-E", '\x82'},  // é
    {"$Alt-I", '\xA1'},  // í
    {"$Alt-O", '\xA2'},  // ó
    {"$Alt-U", '\xA3'},  // ú
};

// A click on a label of the status rows is the key the label names. The
// zones are the editor's rows: row 1 " <F3> EXERCICE ... <F10> IMPRIME
// <ESC> FIN", row 25 " <Maj+ENT> CREER UNE NOUVELLE SEQUENCE" in the text
// view and " <F1> REGLES   <F4> MASQUER ... <ENT/clic> SELECTION/DESELECTION
// <F5> SERIE" in the exercise view. The first zone that holds the click
// gives its token. The main menu's reads go by the same zones, placed by
// the editor's last window, while its row 1 reads " <F3> MODIFIER ... <F2>
// ENREGISTER <ESC> FIN": "<F3>" and "<ESC>" stand where the editor has them,
// and "<F2> ENREGISTER" over the editor's "<F10> IMPRIME", so that the menu
// takes F10 as Save.
// Rows count from the row above the text window, as clicks are placed: the
// editor's window starts at screen row 6, so -4 is row 1 and 20 is row 25.
struct LabelZone {
  int row;
  int from, to;       // screen columns
  bool textViewOnly;  // the zone's label is shown in the text view alone
  std::string_view token;
};
inline constexpr LabelZone LabelZones[] = {
    {-4, 2, 14, false, F3},
    {-4, 71, 79, false, Esc},
    {-4, 56, 68, false, F10},
    {20, 2, 29, true, ShiftEnter},  // "<Maj+ENT> CREER UNE NOUVELLE"
    {20, 2, 12, false, F1},
    {20, 16, 27, false, F4},
    {20, 35, 66, false, F8},  // "<ENT/clic> SELECTION/DESELECTION": Enter in the exercise view is F8
    {20, 70, 79, false, F5},
};

}  // namespace key
