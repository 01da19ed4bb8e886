#!/bin/sh
# End to end: printing to a file (LACUNIER_PRINTER=path). The fable printed
# from its exercise in the text view (headed by the text's name), a typed
# text printed in the text view and as an exercise sheet; each printout is
# in the file as soon as it is done, in code page 437 with CR LF.
# Usage: e2e_print.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$examples/FABLE.LXX" "$work/"
printer="$dir/imprimante.txt"

# The fable's printout: its header is the text's name, the part of the frame
# title between parentheses; then a blank line, every line of both pages
# (without the name that begins the file's first line, and without the empty
# lines that end the last page) and three blank lines.
{
  printf 'FABLE.LXO\r\n\r\n'
  unscramble "$work/FABLE.LXO" FABLE.LXO | sed '1s/^FABLE\.LXO//' | perl -0pe 's/\n+\z/\n/' |
    iconv -f UTF-8 -t CP437 | LC_ALL=C sed 's/$/\r/'
  printf '\r\n\r\n\r\n'
} >"$dir/fable.want"
# The typed text, then its exercise sheet: the marked words stay, the
# letters of the others are printed as "_", blanks and punctuation as they
# are. Both headed by the whole title, which has no parentheses.
printf ' IMPR.LXO \r\n\r\nLe chat dort.\r\nIl a faim.\r\n\r\n\r\n\r\n' >"$dir/text.want"
printf ' IMPR.LXO \r\n\r\n__ chat ____.\r\n__ _ faim.\r\n\r\n\r\n\r\n' >"$dir/sheet.want"

printed_is() { cmp -s "$printer" "$1"; }
# expect_printed WHAT FILE...: waits until the printer file holds the
# concatenation of the files.
expect_printed() {
  what=$1
  shift
  cat "$@" >"$dir/printed.want"
  if ! poll printed_is "$dir/printed.want"; then
    fail "$what: the printer file is not as expected (- want, + have):"
    od -An -c "$dir/printed.want" >"$dir/p.want"
    od -An -c "$printer" >"$dir/p.have" 2>/dev/null
    diff -u "$dir/p.want" "$dir/p.have" | tail -n +3 | head -40
  fi
}

lacunier_start "$1" "LACUNIER_PRINTER='$printer'"
open_document 'fable' " FABLE.LXX (FABLE.LXO) "
t send-keys -t e2e F10
expect_printed "the fable" "$dir/fable.want"
# Nothing was shown while printing: the editor is as it was.
expect_row 1 "$top_text"
expect_row 6 "│   LE CORBEAU ET LE RENARD¶                                                   │"
close_document

create_text impr IMPR.LXO
type_lines 'Le chat dort.' 'Il a faim.'
t send-keys -t e2e F10
expect_printed "the typed text" "$dir/fable.want" "$dir/text.want"

t send-keys -t e2e F3
wait_row 1 "$top_exercise"
click 8 6   # chat
click 11 7  # faim
expect_cells 7 fg 5 "33f3ffffff"
expect_cells 6 fg 5 "33ffffff3333"
t send-keys -t e2e F10
expect_printed "the exercise sheet" "$dir/fable.want" "$dir/text.want" "$dir/sheet.want"
expect_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"

t send-keys -t e2e Escape
wait_row 1 "$menu_dirty"
t send-keys -t e2e Escape
wait_row 25 " Abandonner les modifications (O/N) ?"
t send-keys -t e2e o
expect_open_dialog
leave_program
# Nothing more was printed, and nothing was saved.
expect_printed "at the end" "$dir/fable.want" "$dir/text.want" "$dir/sheet.want"
[ -e "$work/IMPR.LXO" ] && fail "IMPR.LXO was saved"
e2e_finish "printing in tmux"
