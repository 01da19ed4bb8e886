#!/bin/sh
# End to end: a text file renamed after it was written (the fable copied to
# AUTRE.LXO) no longer decodes with its name: "Fichier incorrect", the keys
# typed are echoed until Enter, and the program ends (exit code 0) with the
# terminal's modes back and the file untouched. A damaged file, the same.
# Usage: e2e_wrongfile.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
cp "$(dirname "$0")/../examples/FABLE.LXO" "$work/AUTRE.LXO"

lacunier_start "$1"
t send-keys -t e2e -l 'autre'
t send-keys -t e2e Enter
# Written in the window the open dialog left: rows 7 to 20, columns 18 to
# 62, cleared in grey.
wait_row 7 "│                Fichier incorrect                                             │"
for r in 8 12 20; do expect_row $r "│                                                                              │"; done
expect_row 1 " LACUNIER"
expect_row 2 "┌$(rep 78 ─)┐"
for r in 7 14 20; do expect_cells $r bg 1 "4$(rep 16 4)$(rep 45 7)$(rep 17 4)4"; done
expect_cells 6 bg 18 "$(rep 45 4)"
expect_cells 21 bg 18 "$(rep 45 4)"

t send-keys -t e2e -l 'abc'
wait_row 8 "│                abc                                                           │"
expect_row 7 "│                Fichier incorrect                                             │"
t send-keys -t e2e Enter
step "the program's end" "PROGRAM-ENDED 0"
expect_modes_back
cmp -s "$work/AUTRE.LXO" "$(dirname "$0")/../examples/FABLE.LXO" || fail "AUTRE.LXO was changed"
[ "$(ls "$work")" = "AUTRE.LXO" ] || fail "files were left in the folder: $(ls "$work")"

# A damaged file (random bytes, no CR) is refused the same way, and left as
# it was.
head -c 600 /dev/urandom | tr -d '\r' >"$work/FAUX.LXO"
cp "$work/FAUX.LXO" "$dir/faux.orig"
lacunier_start "$1"
t send-keys -t e2e -l 'FAUX.LXO'
t send-keys -t e2e Enter
step "the refusal of a damaged file" "Fichier incorrect"
t send-keys -t e2e Enter
step "the program's end" "PROGRAM-ENDED 0"
cmp -s "$work/FAUX.LXO" "$dir/faux.orig" || fail "FAUX.LXO was changed"
e2e_finish "wrong file in tmux"
