#!/bin/sh
# End to end with the real program in a real terminal: a text is created,
# typed with a new page made by Shift+Enter (through tmux's extended keys),
# saved, checked on disk and reopened; after the stop the terminal's modes
# are back.
# Usage: lacunier_tmux.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup

lacunier_start "$1"
expect_open_dialog
create_text essai ESSAI.LXO
# An empty text shows only the end mark.
expect_editor "the new text" "$top_text" " ESSAI.LXO " "$bottom_text" <<'WINDOW'
♦
WINDOW

t send-keys -t e2e -l 'Le chat dort.'
t send-keys -t e2e S-Enter
# The page break stays under the cursor; the page ends at its row.
expect_editor "the page break" "$top_text" " ESSAI.LXO " "$bottom_text" <<'WINDOW'
Le chat dort.________________________________________________________
WINDOW
t send-keys -t e2e Right
t send-keys -t e2e -l 'Il a faim.'
# On the next page, which the view shows from its top.
expect_editor "the second page" "$top_text" " ESSAI.LXO " "$bottom_text" <<'WINDOW'
Il a faim.♦
WINDOW

t send-keys -t e2e Escape
wait_row 1 "$menu_dirty"
expect_row 6 "│   Il a faim.♦                                                                │"
expect_row 25 ""
t send-keys -t e2e F2
wait_row 8 "│                 ║  TEXTE : ESSAI.LXO..................... ║                  │"
expect_row 7 "│                 ╔══════════════ Sauver ═══════════════════╗                  │"
expect_row 9 "│                 ╚════════════ ANNULER : <ESC> ════════════╝                  │"
t send-keys -t e2e Enter
wait_row 1 "$menu_clean"

# On disk: the name and the first line, the empty lines that end the first
# page, the second page's line; every line scrambled with the file's name.
expect_text_file "$work/ESSAI.LXO" ESSAI.LXO <<'LINES'
ESSAI.LXOLe chat dort.














Il a faim.
LINES
grep -q 'chat' "$work/ESSAI.LXO" && fail "ESSAI.LXO is not scrambled"

t send-keys -t e2e Escape
expect_open_dialog
t send-keys -t e2e -l 'essai'
t send-keys -t e2e Enter
# Reopened: the empty lines that end the first page are dropped before its
# break, which follows the last line with text.
expect_editor "the text reopened" "$top_text" " ESSAI.LXO " "$bottom_text" <<'WINDOW'
Le chat dort.¶
_____________________________________________________________________
WINDOW
t send-keys -t e2e C-End
expect_editor "the second page reopened" "$top_text" " ESSAI.LXO " "$bottom_text" <<'WINDOW'
Il a faim.♦
WINDOW

close_document
leave_program
e2e_finish "lacunier in tmux"
