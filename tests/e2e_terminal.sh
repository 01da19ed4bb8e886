#!/bin/sh
# End to end under one TERM: tmux gives its pane the terminal type TERM
# (default-terminal), so the program draws with that terminal's terminfo
# and learns its key strings. The screen must come out right (box drawing,
# colours read back with capture-pane -e: 16 colours, or bold for the bright
# ones on a terminal of 8), the keys tmux sends must arrive as the right
# BIOS keys, and so must the terminal family's own byte strings, sent raw.
# Skipped when the system has no terminfo entry for TERM.
# Usage: e2e_terminal.sh TERM path/to/lacunier path/to/keyshow
term=$1
if ! infocmp "$term" >/dev/null 2>&1; then
  echo "no terminfo entry for $term: test skipped"
  exit 77
fi
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$term"
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$examples/FABLE.LXX" "$work/"
keyshow=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
linux=no
[ "$term" = linux ] && linux=yes

cursor_is() { [ "$(t display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "$1" ]; }
expect_cursor() { poll cursor_is "$2" || fail "$1: cursor $(t display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}'), not $2"; }

# ---- The program's screens ----
lacunier_start "$2"
expect_open_dialog
# Blue on grey for row 1; white on blue for the frame; white on grey for
# the dialog.
expect_cells 1 fg 2 "44444444"
expect_cells 1 bg 1 "$(rep 9 7)"
expect_cells 2 fg 1 "$(rep 80 f)"
expect_cells 2 bg 1 "$(rep 80 4)"
expect_cells 8 fg 19 "fff"
expect_cells 8 bg 1 "$(rep 17 4)$(rep 45 7)$(rep 18 4)"

open_document 'fable' " FABLE.LXX (FABLE.LXO) "
expect_fable "$top_text" "$bottom_text" " FABLE.LXX (FABLE.LXO) "
# Light grey on blue, the frame too; the cursor on the first character.
# (capture-pane leaves out the blanks that end a row, whatever their
# colours: only the cells up to the last character are compared.)
expect_cells 8 fg 1 "7"
expect_cells 8 fg 5 "$(rep 37 7)"
expect_cells 8 fg 80 "7"
expect_cells 8 bg 1 "$(rep 80 4)"
expect_cells 25 fg 2 "44444444"
expect_cells 25 bg 1 "$(rep 38 7)"
expect_cursor "the editor's start" "1 4,5"

# Ctrl+End to the end of the text, Ctrl+Home back to its start.
t send-keys -t e2e C-End
# The first page's last line is not empty: the text flows on without a page
# break, and the window scrolls to show the end on its last row.
wait_row 20 "│   Jura, mais un peu tard, qu'on ne l'y prendrait plus.♦                      │"
expect_row 6 "│   Lui tint à peu près ce langage :¶                                          │"
expect_cursor "Ctrl+End" "1 56,19"
t send-keys -t e2e C-Home
wait_row 6 "│   LE CORBEAU ET LE RENARD¶                                                   │"
expect_cursor "Ctrl+Home" "1 4,5"
# Down to the empty line, Right onto the next line and along it.
t send-keys -t e2e Down Right Right
expect_cursor "the arrows" "1 5,7"

# The exercise view: marked words white, gaps brown.
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "ffffffffffffffffffffffff"
expect_cells 8 fg 5 "fffffff3333333fffffffffffffffffffffff"
expect_cells 9 fg 5 "fffffffffffffffffffff3333333ff"
expect_cells 8 bg 5 "$(rep 37 4)"

close_document
leave_program

# ---- The monochrome display (parameter h): bright as bold, blue as
# underline, black on grey as reverse; no colours but the terminal's own ----
# only_colours N fg|bg ALLOWED: every cell of row N has one of the colours.
only_colours() {
  have=$(cells "$1" "$2")
  [ -z "$(printf %s "$have" | tr -d -- "$3_")" ] || fail "row $1 has $2 colours other than $3: $have"
}
lacunier_start "$2" "" h
# Underlined on every terminal, the Linux console too: no colour is set
# with it, so its terminfo's "no underline with colours" (ncv) does not apply.
expect_cells 1 attr 1 "uuuuuuuuu"
expect_cells 2 attr 1 "$(rep 80 b)"
expect_cells 8 attr 19 "bbbbbbbbbbbb"
only_colours 8 fg "-"
only_colours 8 bg "-"
open_document 'fable' " FABLE.LXX (FABLE.LXO) "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
# Marked words white (bold), gaps brown (plain).
expect_cells 8 attr 5 "bbbbbbb.......bbbbbbbbbbbbbbbbbbbbbbb"
only_colours 8 fg "-"
only_colours 8 bg "-"
# The rules summary: black on grey.
t send-keys -t e2e F1
step "the rules summary" "  REGLES : "
expect_cells 16 attr 10 "rrrrrrrrrr"
t send-keys -t e2e Escape
wait_row 25 "$bottom_exercise"
close_document
leave_program

# ---- The keys, as keyshow receives them ----
# Started with the keypad left in application mode, which it switches off.
e2e_restart "printf '\\033='; '$keyshow'"
if [ $linux = yes ]; then
  # The Linux console is asked for no mouse and no keyboard modes.
  step "keyshow" "souris : non"
else
  step "keyshow" "souris : oui"
fi
[ "$(t display -p -t e2e '#{keypad_flag}')" = 0 ] || fail "the keypad is still in application mode"
# Yellow on blue: bright yellow, or bold yellow with 8 colours.
expect_cells 1 fg 2 "bbbbbbb"
expect_cells 1 bg 1 "$(rep 52 4)"

# What tmux sends for its keys (xterm's strings, whatever TERM says).
key F1 "KEY ch=0 scan=59 shift=0"
key F4 "KEY ch=0 scan=62 shift=0"
key F5 "KEY ch=0 scan=63 shift=0"
key F10 "KEY ch=0 scan=68 shift=0"
key F12 "KEY ch=0 scan=134 shift=0"
key S-F2 "KEY ch=0 scan=85 shift=2"
key C-F5 "KEY ch=0 scan=98 shift=4"
key M-F3 "KEY ch=0 scan=106 shift=8"
key Up "KEY ch=0 scan=72 shift=0"
key S-Down "KEY ch=0 scan=80 shift=2"
key C-Left "KEY ch=0 scan=115 shift=4"
key Home "KEY ch=0 scan=71 shift=0"
key End "KEY ch=0 scan=79 shift=0"
key C-Home "KEY ch=0 scan=119 shift=4"
key PPage "KEY ch=0 scan=73 shift=0"
key C-NPage "KEY ch=0 scan=118 shift=4"
key IC "KEY ch=0 scan=82 shift=0"
key S-IC "KEY ch=0 scan=82 shift=2"
key DC "KEY ch=0 scan=83 shift=0"
key S-DC "KEY ch=0 scan=83 shift=2"
key BTab "KEY ch=0 scan=15 shift=2"
key Enter "KEY ch=13 scan=0 shift=0"
key BSpace "KEY ch=8 scan=0 shift=0"
key M-e "KEY ch=0 scan=18 shift=8"
key C-c "KEY ch=3 scan=0 shift=0"
t send-keys -t e2e -l "é"
expect_codes "e acute" "KEY ch=130 scan=0 shift=0"
if [ $linux = yes ]; then
  # Not asked for mouse reports (nor for Shift+Enter).
  modes=$(t display -p -t e2e '#{mouse_any_flag} #{mouse_sgr_flag}')
  [ "$modes" = "0 0" ] || fail "mouse modes under linux: $modes (want 0 0)"
else
  modes=$(t display -p -t e2e '#{mouse_button_flag} #{mouse_sgr_flag}')
  [ "$modes" = "1 1" ] || fail "mouse modes: $modes (want button-event tracking, SGR: 1 1)"
  key S-Enter "KEY ch=13 scan=0 shift=2"
  bytes "an SGR press" '\033[<0;5;4M' "MOUSE buttons=1 col=5 row=4"
  bytes "an SGR release" '\033[<0;5;4m' "MOUSE buttons=0 col=5 row=4"
fi

# The family's own strings, which terminfo names for the program to learn
# or the built-in tables know.
case $term in
  linux)
    bytes "linux F1" '\033[[A' "KEY ch=0 scan=59 shift=0"
    bytes "linux F5" '\033[[E' "KEY ch=0 scan=63 shift=0"
    bytes "linux Home" '\033[1~' "KEY ch=0 scan=71 shift=0"
    bytes "linux End" '\033[4~' "KEY ch=0 scan=79 shift=0"
    bytes "linux Shift+F3" '\033[25~' "KEY ch=0 scan=86 shift=2"
    bytes "linux keypad 5 has no key, x follows" '\033[Gx' "KEY ch=120 scan=0 shift=0"
    bytes "linux Alt+x" '\033x' "KEY ch=0 scan=45 shift=8"
    ;;
  rxvt*)
    bytes "rxvt F1" '\033[11~' "KEY ch=0 scan=59 shift=0"
    bytes "rxvt Home" '\033[7~' "KEY ch=0 scan=71 shift=0"
    bytes "rxvt End" '\033[8~' "KEY ch=0 scan=79 shift=0"
    bytes "rxvt Shift+Home" '\033[7$' "KEY ch=0 scan=71 shift=2"
    bytes "rxvt Shift+End" '\033[8$' "KEY ch=0 scan=79 shift=2"
    bytes "rxvt Ctrl+Home" '\033[7^' "KEY ch=0 scan=119 shift=4"
    bytes "rxvt Shift+Ins" '\033[2$' "KEY ch=0 scan=82 shift=2"
    bytes "rxvt Shift+Del" '\033[3$' "KEY ch=0 scan=83 shift=2"
    bytes "rxvt Shift+Up" '\033[a' "KEY ch=0 scan=72 shift=2"
    bytes "rxvt Shift+Left" '\033[d' "KEY ch=0 scan=75 shift=2"
    bytes "rxvt Ctrl+Left" '\033Od' "KEY ch=0 scan=115 shift=4"
    bytes "rxvt Ctrl+PgDn" '\033[6^' "KEY ch=0 scan=118 shift=4"
    bytes "rxvt Ctrl+Shift+F2" '\033[12@' "KEY ch=0 scan=95 shift=6"
    bytes "rxvt Alt+PgDn" '\033\033[6~' "KEY ch=0 scan=161 shift=8"
    bytes "rxvt Shift+Tab" '\033[Z' "KEY ch=0 scan=15 shift=2"
    bytes "urxvt mouse press" '\033[32;9;3M' "MOUSE buttons=1 col=9 row=3"
    bytes "urxvt mouse release" '\033[35;9;3M' "MOUSE buttons=0 col=9 row=3"
    ;;
  screen*|tmux*)
    bytes "screen F1" '\033OP' "KEY ch=0 scan=59 shift=0"
    bytes "screen Home" '\033[1~' "KEY ch=0 scan=71 shift=0"
    bytes "screen End" '\033[4~' "KEY ch=0 scan=79 shift=0"
    bytes "screen Down (application mode)" '\033OB' "KEY ch=0 scan=80 shift=0"
    bytes "modifyOtherKeys Shift+Enter" '\033[27;2;13~' "KEY ch=13 scan=0 shift=2"
    ;;
  xterm*)
    bytes "xterm Home (application mode)" '\033OH' "KEY ch=0 scan=71 shift=0"
    bytes "xterm End (application mode)" '\033OF' "KEY ch=0 scan=79 shift=0"
    bytes "xterm Ctrl+End" '\033[1;5F' "KEY ch=0 scan=117 shift=4"
    bytes "old xterm Shift+F1" '\033O2P' "KEY ch=0 scan=84 shift=2"
    bytes "VTE Alt+F4" '\033[1;3S' "KEY ch=0 scan=107 shift=8"
    bytes "konsole Shift+Enter" '\033OM' "KEY ch=13 scan=0 shift=2"
    bytes "konsole Ctrl+Up" '\033[1;5A' "KEY ch=0 scan=141 shift=4"
    # kitty's keyboard protocol, which the program asks xterm-likes for.
    bytes "kitty Shift+Enter" '\033[13;2u' "KEY ch=13 scan=0 shift=2"
    bytes "kitty Esc" '\033[27u' "KEY ch=27 scan=0 shift=0"
    bytes "kitty Ctrl+C" '\033[99;5u' "KEY ch=3 scan=0 shift=4"
    bytes "kitty Alt+e" '\033[101;3u' "KEY ch=0 scan=18 shift=8"
    bytes "kitty F3" '\033[13~' "KEY ch=0 scan=61 shift=0"
    bytes "kitty keypad 7" '\033[57406u' "KEY ch=55 scan=0 shift=0"
    ;;
esac

t send-keys -t e2e Escape
expect_codes "Esc alone" "KEY ch=27 scan=0 shift=0"
t send-keys -t e2e Escape
step "keyshow's end" "PROGRAM-ENDED 0"
expect_modes_back
e2e_finish "$term in tmux"
