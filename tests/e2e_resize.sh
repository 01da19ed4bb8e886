#!/bin/sh
# End to end: a terminal of 79 x 24 shows the notice instead of the screen,
# and the program goes on underneath; made large enough while the open
# dialog is up, the whole screen comes back at the top left, and a later
# shrink and growth repaint it again.
# Usage: e2e_resize.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
t new-session -d -s e2e -x 79 -y 24 -c "$work" "'$program'; echo PROGRAM-ENDED \$?; sleep 600"
step "the notice in a small terminal" "Agrandissez la fenêtre : 80 x 25 au moins"
t send-keys -t e2e ' '  # ends the opening animation, unseen
sleep 3                 # the title's own line and wait run meanwhile
shows "FICHIER" && fail "the screen was drawn in a terminal too small for it"

t resize-window -t e2e -x 80 -y 25
expect_open_dialog

# Typed while too small, the name is still taken.
t resize-window -t e2e -x 79 -y 25
step "the notice again" "Agrandissez la fenêtre : 80 x 25 au moins"
t send-keys -t e2e -l 'ABC'
t resize-window -t e2e -x 100 -y 30
wait_row 8 "│                 ║  FICHIER : ABC......................... ║                  │"
expect_row 1 " LACUNIER"
expect_row 24 "└$(rep 78 ─)┘"
t send-keys -t e2e Escape
step "the program's end" "PROGRAM-ENDED 0"
expect_modes_back
e2e_finish "resizing in tmux"
