#!/bin/sh
# End to end in a real terminal: keyshow runs in tmux, keys, clicks and a
# paste are sent with send-keys, the codes are read back with capture-pane,
# and after the program ends the terminal's modes must be back.
# Usage: keyshow_tmux.sh path/to/keyshow
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
keyshow=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

e2e_start "'$keyshow'"
step "keyshow with the mouse on" "souris : oui"
modes=$(t display -p -t e2e '#{mouse_button_flag} #{mouse_sgr_flag} #{alternate_on}')
[ "$modes" = "1 1 1" ] || fail "modes while running: $modes (want 1 1 1)"

# The keys of every terminal type are in e2e_terminal.sh; here the few
# others the program uses.
key C-Right "KEY ch=0 scan=116 shift=4"
key C-End "KEY ch=0 scan=117 shift=4"
key Tab "KEY ch=9 scan=0 shift=0"
key C-z "KEY ch=26 scan=0 shift=0"
key M-5 "KEY ch=0 scan=124 shift=8"
key M-n "KEY ch=0 scan=49 shift=8"
t send-keys -t e2e Escape
expect_codes "Esc alone" "KEY ch=27 scan=0 shift=0"
t send-keys -t e2e x
expect_codes "a key after Esc" "KEY ch=120 scan=0 shift=0"

# A click and a drag as the terminal reports them (SGR encoding).
bytes "press" '\033[<0;5;4M' "MOUSE buttons=1 col=5 row=4"
bytes "drag" '\033[<32;7;4M' "MOUSE buttons=1 col=7 row=4"
bytes "release" '\033[<0;7;4m' "MOUSE buttons=0 col=7 row=4"
# The same in one read: each step is still seen.
bytes "a whole drag at once" '\033[<0;2;9M\033[<32;3;9M\033[<0;3;9m' "MOUSE buttons=1 col=2 row=9"
expect_codes "its move" "MOUSE buttons=1 col=3 row=9"
expect_codes "its release" "MOUSE buttons=0 col=3 row=9"

# Control strings (a late reply to another program's query, say) are
# dropped whole, an ESC inside them included; the key after each is seen.
bytes "an OSC colour reply, then x" '\033]11;rgb:0000/0000/0000\007x' "KEY ch=120 scan=0 shift=0"
bytes "a DCS reply with an ESC inside, then y" '\033P1+r\033[A544e\033\\y' "KEY ch=121 scan=0 shift=0"

# A bracketed paste: text as keys, the line end as Enter.
t set-buffer -b p "$(printf 'a\nb')"
t paste-buffer -p -b p -t e2e
expect_codes "paste a" "KEY ch=97 scan=0 shift=0"
expect_codes "paste line end" "KEY ch=13 scan=0 shift=0"
expect_codes "paste b" "KEY ch=98 scan=0 shift=0"

t send-keys -t e2e Escape Escape
step "keyshow's end on Esc Esc" "PROGRAM-ENDED 0"
expect_modes_back
[ "$(t display -p -t e2e '#{mouse_sgr_flag}')" = 0 ] || fail "SGR mouse reports still on"
# The keyboard is cooked again: the shell's own line discipline echoes.
t send-keys -t e2e -l "typed-after"
step "the echo after the end" "typed-after"
e2e_finish "keyshow in tmux"
