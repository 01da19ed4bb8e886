#!/bin/sh
# End to end: words of the fable marked by hand in the exercise view, by
# Enter, by a click and by a drag, shown in their colours, saved as an
# exercise file checked byte for byte, and shown again when it is reopened.
# Usage: e2e_marking.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$work/"

lacunier_start "$1"
open_document 'fable.lxo' " FABLE.LXO "
expect_editor "the fable" "$top_text" " FABLE.LXO " "$bottom_text" <<'WINDOW'
LE CORBEAU ET LE RENARD¶
¶
Maître Corbeau, sur un arbre perché,¶
Tenait en son bec un fromage.¶
Maître Renard, par l'odeur alléché,¶
Lui tint à peu près ce langage :¶
"Hé ! bonjour, Monsieur du Corbeau.¶
Que vous êtes joli ! que vous me semblez beau !¶
Sans mentir, si votre ramage¶
Se rapporte à votre plumage,¶
Vous êtes le Phénix des hôtes de ces bois."¶
A ces mots le Corbeau ne se sent pas de joie ;¶
Et pour montrer sa belle voix,¶
Il ouvre un large bec, laisse tomber sa proie.¶
Le Renard s'en saisit, et dit : "Mon bon Monsieur,¶
WINDOW

# The exercise view: a text loaded without its exercise has no word marked;
# words are brown (3), blanks, punctuation and paragraph ends white (f), all
# on blue (4).
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "33f3333333f33f33f333333f"
expect_cells 6 bg 5 "444444444444444444444444"
# Row 8: Maître Corbeau, sur un arbre perché,
mark_row8() { cells 8 fg | cut -c5-41; }

# Enter marks the word under the cursor: the first one.
t send-keys -t e2e Enter
poll eval '[ "$(cells 6 fg | cut -c5-6)" = ff ]' || fail "Enter did not mark LE"
expect_cells 6 fg 5 "fff3333333f33f33f333333f"

# A click marks the word under it: Corbeau.
click 14 8
poll eval '[ "$(mark_row8)" = 333333ffffffffff333f33f33333f333333ff ]' ||
  fail "the click did not mark Corbeau: $(mark_row8)"

# A drag from the middle of "sur" to the middle of "arbre" selects (grey
# background) and marks nothing; Enter then marks every word it touches.
drag 22 8 30 8
poll eval '[ "$(cells 8 bg | cut -c22-29)" = 77777777 ]' ||
  fail "the drag did not select: $(cells 8 bg)"
expect_cells 8 bg 5 "44444444444444444777777774444444444444"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"
t send-keys -t e2e Enter
poll eval '[ "$(mark_row8)" = 333333fffffffffffffffffffffff333333ff ]' ||
  fail "Enter did not mark the selection: $(mark_row8)"
expect_cells 8 bg 5 "44444444444444444777777774444444444444"

# A click inside the selection toggles its words back.
click 25 8
poll eval '[ "$(mark_row8)" = 333333ffffffffff333f33f33333f333333ff ]' ||
  fail "the click inside the selection did not unmark it: $(mark_row8)"
# A click outside it only ends the selection; the next click marks.
click 36 8
poll eval '[ "$(cells 8 bg | cut -c22-29)" = 44444444 ]' || fail "the selection did not end"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"
click 36 8
poll eval '[ "$(mark_row8)" = 333333ffffffffff333f33f33333fffffffff ]' ||
  fail "the click did not mark perché: $(mark_row8)"

t send-keys -t e2e Escape
wait_row 1 "$menu_dirty"
t send-keys -t e2e F2
# Only the marks changed: only the exercise is saved, under the name made
# from the text's.
wait_row 8 "│   Maître Corbea ║  EXERCICE : FABLE.LXX.................. ║                  │"
t send-keys -t e2e Enter
wait_row 1 "$menu_clean"
# The header names the text (no rules were attached); one record per marked
# word: page, line, word.
expect_bytes "$work/FABLE.LXX" 'FABLE.LXO\r\n\2341\2341\2341\r\n\2341\2343\2342\r\n\2341\2343\2346\r\n'

# Reopened by its bare name: the exercise (FABLE.LXX) comes first.
t send-keys -t e2e Escape
expect_open_dialog
t send-keys -t e2e -l 'fable'
t send-keys -t e2e Enter
step "the exercise reopened" " FABLE.LXX (FABLE.LXO) "
wait_row 1 "$top_text"
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_cells 6 fg 5 "fff3333333f33f33f333333f"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333fffffffff"
expect_cells 9 fg 5 "333333f33f333f333f33f3333333ff"

t send-keys -t e2e Escape
wait_row 1 "$menu_clean"
t send-keys -t e2e Escape
expect_open_dialog
leave_program
e2e_finish "marking in tmux"
