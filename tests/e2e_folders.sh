#!/bin/sh
# End to end: a document keeps its folder. A word list chosen in a subfolder
# leaves the exercise beside its text; a text opened by typing its folder
# gets its exercise there, the header naming the text alone; after browsing
# into a folder, a typed name is found there, and a new one created there.
# Usage: e2e_folders.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
mkdir "$work/COURS" "$work/LISTES"
cp "$examples/FABLE.LXO" "$examples/LACUNEX.CFG" "$work/"
cp "$examples/FABLE.LXO" "$work/COURS/"
cp "$examples/ARTICLES._LX" "$work/LISTES/"

# expect_header FILE PRINTF-FORMAT: the first line of FILE, CR LF included.
expect_header() {
  # shellcheck disable=SC2059
  printf "$2" >"$dir/header.want"
  head -n 1 "$1" >"$dir/header.have" 2>/dev/null
  cmp -s "$dir/header.want" "$dir/header.have" ||
    fail "$1 begins with [$(od -An -c "$dir/header.have")], not [$(od -An -c "$dir/header.want")]"
}
# expect_names FOLDER NAME...: FOLDER holds exactly these files.
expect_names() {
  folder=$1
  shift
  [ "$(ls "$folder" | tr '\n' ' ')" = "$* " ] || fail "$folder holds $(ls "$folder" | tr '\n' ' ')instead of $*"
}

lacunier_start "$1"

# The fable of the start folder, marked from a word list in LISTES.
open_document 'fable.lxo' " FABLE.LXO "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
t send-keys -t e2e F5
step "the Lexique dialog" " Lexique "
t send-keys -t e2e Enter
wait_cols 11 30 "<COURS>     "
expect_cols 12 30 "<LISTES>    "
t send-keys -t e2e Down Enter
wait_cols 11 30 "<..>        "
expect_cols 12 30 "ARTICLES._LX"
t send-keys -t e2e Down Enter
wait_row 25 "$bottom_exercise"
# "un" of "Tenait en son bec un fromage." is on the list: white.
expect_cells 9 fg 23 "ff"
save_from_editor "EXERCICE : FABLE.LXX"
expect_header "$work/FABLE.LXX" 'FABLE.LXO\r\n'
expect_names "$work" COURS FABLE.LXO FABLE.LXX LACUNEX.CFG LISTES
expect_names "$work/LISTES" ARTICLES._LX
cmp -s "$work/FABLE.LXO" "$examples/FABLE.LXO" || fail "the text was written though it did not change"
cp "$work/FABLE.LXX" "$dir/root.lxx"

# The fable of COURS, opened by typing its folder: the rules of LACUNEX.CFG
# and its first word; the exercise goes beside it, its header names the
# text alone and carries the whole rules code.
t send-keys -t e2e Escape
expect_open_dialog
open_document 'cours\fable.lxo' " FABLE.LXO "
t send-keys -t e2e F1
step "the rules summary" " REGLES : "
t send-keys -t e2e Enter
expect_fable "$top_text" "$bottom_text" " FABLE.LXO "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
t send-keys -t e2e Enter
expect_cells 6 fg 5 "ff"
save_from_editor "EXERCICE : FABLE.LXX"
expect_bytes "$work/COURS/FABLE.LXX" 'FABLE.LXO\2342111451\r\n\2341\2341\2341\r\n'
cmp -s "$work/FABLE.LXX" "$dir/root.lxx" || fail "the exercise of the start folder was replaced"

# Browsing into COURS and back to the entry line: "fable" is the exercise
# of COURS (its first word white, "un" not), and a new name is created there.
t send-keys -t e2e Escape
expect_open_dialog
t send-keys -t e2e Enter
wait_cols 11 30 "<COURS>     "
t send-keys -t e2e Enter
wait_cols 11 30 "<..>        "
expect_cols 12 30 "FABLE   .LXO"
expect_cols 13 30 "FABLE   .LXX"
t send-keys -t e2e Escape
wait_cols 8 32 "$(rep 28 .)"
open_document 'fable' " FABLE.LXX (FABLE.LXO) "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
expect_cells 6 fg 5 "ff"
expect_cells 9 fg 23 "33"
close_document
create_text 'nouveau' NOUVEAU.LXO
type_lines 'Un loup.'
save_from_editor "TEXTE : NOUVEAU.LXO"
expect_text_file "$work/COURS/NOUVEAU.LXO" NOUVEAU.LXO <<'LINES'
NOUVEAU.LXOUn loup.
LINES
expect_names "$work" COURS FABLE.LXO FABLE.LXX LACUNEX.CFG LISTES

t send-keys -t e2e Escape
expect_open_dialog
leave_program
e2e_finish "folders in tmux"
