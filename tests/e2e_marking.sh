#!/bin/sh
# End to end: words of the fable marked by hand in the exercise view, by
# Enter, by a click and by a drag, shown in their colours, saved as an
# exercise file checked byte for byte, and shown again when it is reopened;
# a click through the sample's own exercise, the text file not written.
# Usage: e2e_marking.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$work/"

lacunier_start "$1"
open_document 'fable.lxo' " FABLE.LXO "
expect_fable "$top_text" "$bottom_text" " FABLE.LXO "

# The exercise view: a text loaded without its exercise has no word marked;
# words are brown (3), blanks, punctuation and paragraph ends white (f), all
# on blue (4).
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "33f3333333f33f33f333333f"
expect_cells 6 bg 5 "444444444444444444444444"

# Enter marks the word under the cursor: the first one.
t send-keys -t e2e Enter
expect_cells 6 fg 5 "fff3333333f33f33f333333f"

# A click marks the word under it: Corbeau (row 8 is "Maître Corbeau, sur
# un arbre perché,").
click 14 8
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"

# A drag from the middle of "sur" to the middle of "arbre" selects (grey
# background) and marks nothing; Enter then marks every word it touches.
drag 22 8 30 8
expect_cells 8 bg 5 "44444444444444444777777774444444444444"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"
t send-keys -t e2e Enter
expect_cells 8 fg 5 "333333fffffffffffffffffffffff333333ff"
expect_cells 8 bg 5 "44444444444444444777777774444444444444"

# A click inside the selection toggles its words back.
click 25 8
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"
# A click outside it only ends the selection; the next click marks.
click 36 8
expect_cells 8 bg 5 "$(rep 37 4)"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333f333333ff"
click 36 8
expect_cells 8 fg 5 "333333ffffffffff333f33f33333fffffffff"

# Only the marks changed: only the exercise is saved, under the name made
# from the text's.
save_from_editor "EXERCICE : FABLE.LXX"
# The header names the text (no rules were attached); one record per marked
# word: page, line, word.
expect_bytes "$work/FABLE.LXX" 'FABLE.LXO\r\n\2341\2341\2341\r\n\2341\2343\2342\r\n\2341\2343\2346\r\n'

# Reopened by its bare name: the exercise (FABLE.LXX) comes first.
t send-keys -t e2e Escape
expect_open_dialog
open_document 'fable' " FABLE.LXX (FABLE.LXO) "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_cells 6 fg 5 "fff3333333f33f33f333333f"
expect_cells 8 fg 5 "333333ffffffffff333f33f33333fffffffff"
expect_cells 9 fg 5 "333333f33f333f333f33f3333333ff"

close_document
leave_program

# Through the sample's own exercise: a click on the first word flips its
# mark, one record more or less; only the exercise is written again, the
# text file stays as it was.
cp "$examples/FABLE.LXX" "$work/"
before=$(grep -c . "$work/FABLE.LXX")
lacunier_start "$1"
open_document 'FABLE.LXX' " FABLE.LXX (FABLE.LXO) "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
click 6 6
save_from_editor "EXERCICE : FABLE.LXX"
after=$(grep -c . "$work/FABLE.LXX")
[ $((after - before)) -eq 1 ] || [ $((before - after)) -eq 1 ] ||
  fail "FABLE.LXX has $after lines, was $before"
cmp -s "$examples/FABLE.LXO" "$work/FABLE.LXO" || fail "the text was written again"
t send-keys -t e2e Escape
expect_open_dialog
leave_program
e2e_finish "marking in tmux"
