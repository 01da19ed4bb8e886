#!/bin/sh
# End to end: a typed text marked by inversion (F4) and by the word list of
# the examples (F5, ARTICLES._LX), with the InvertFlag on and off; the text
# and the exercise saved and checked on disk, the exercise reopened.
# Usage: e2e_wordlist.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
cp "$(dirname "$0")/../examples/ARTICLES._LX" "$work/"

lacunier_start "$1"
create_text mots MOTS.LXO
type_lines 'Le chat et la souris.' "Un chien dort sous l'arbre."

# Typed words are unmarked (brown, 3); blanks, punctuation and breaks are
# always shown as a loaded page shows them (white, f).
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "33f3333f33f33f333333ff"
# F4 marks every word.
t send-keys -t e2e F4
wait_row 25 "$bottom_inverted"
expect_cells 6 fg 5 "ffffffffffffffffffffff"
expect_cells 7 fg 5 "ffffffffffffffffffffffffffff"

# F5: the word list is chosen in the open dialog titled Lexique.
t send-keys -t e2e F5
wait_row 8 "│                 ║  SERIE : .............................. ║                  │"
expect_row 1 " LACUNIER"
expect_row 7 "│   Un chien dort ╔══════════════ Lexique ══════════════════╗                  │"
expect_row 9 "│                 ║  Choisir dans la liste : <ENTREE>       ║                  │"
expect_row 20 "│                 ╚════════════ ANNULER : <ESC> ════════════╝                  │"
expect_row 25 ""
t send-keys -t e2e -l 'articles._lx'
t send-keys -t e2e Enter
# After an inversion the list unmarks its words: Le, la, Un and the l of
# l'arbre, each also found with a capital.
expect_editor "the list applied" "$top_exercise" " MOTS.LXO " "$bottom_inverted" <<'WINDOW'
Le chat et la souris.¶
Un chien dort sous l'arbre.♦
WINDOW
expect_cells 6 fg 5 "33fffffffff33fffffffff"
expect_cells 7 fg 5 "33fffffffffffffffff3ffffffff"

save_from_editor "TEXTE : MOTS.LXO" "EXERCICE : MOTS.LXX"
expect_text_file "$work/MOTS.LXO" MOTS.LXO <<'LINES'
MOTS.LXOLe chat et la souris.
Un chien dort sous l'arbre.
LINES
expect_bytes "$work/MOTS.LXX" 'MOTS.LXO\r\n\2341\2341\2342\r\n\2341\2341\2343\r\n\2341\2341\2345\r\n\2341\2342\2342\r\n\2341\2342\2343\r\n\2341\2342\2344\r\n\2341\2342\2346\r\n'

# Reopened (MOTS is found as MOTS.LXX) as it was saved; the InvertFlag
# starts off, so the list marks its words now.
t send-keys -t e2e Escape
expect_open_dialog
open_document 'mots' " MOTS.LXX (MOTS.LXO) "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_cells 6 fg 5 "33fffffffff33fffffffff"
expect_cells 7 fg 5 "33fffffffffffffffff3ffffffff"
t send-keys -t e2e F5
step "the Lexique dialog" " Lexique "
t send-keys -t e2e -l 'articles._lx'
t send-keys -t e2e Enter
wait_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "ffffffffffffffffffffff"
expect_cells 7 fg 5 "ffffffffffffffffffffffffffff"
# F4 twice: everything unmarked, then everything back, with the labels.
t send-keys -t e2e F4
wait_row 25 "$bottom_inverted"
expect_cells 6 fg 5 "33f3333f33f33f333333ff"
expect_cells 7 fg 5 "33f33333f3333f3333f3f33333ff"
t send-keys -t e2e F4
wait_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "ffffffffffffffffffffff"

# The text did not change: only the exercise is saved, every word listed.
save_from_editor "EXERCICE : MOTS.LXX"
expect_bytes "$work/MOTS.LXX" 'MOTS.LXO\r\n\2341\2341\2341\r\n\2341\2341\2342\r\n\2341\2341\2343\r\n\2341\2341\2344\r\n\2341\2341\2345\r\n\2341\2342\2341\r\n\2341\2342\2342\r\n\2341\2342\2343\r\n\2341\2342\2344\r\n\2341\2342\2345\r\n\2341\2342\2346\r\n'

t send-keys -t e2e Escape
expect_open_dialog
leave_program
e2e_finish "word list in tmux"
