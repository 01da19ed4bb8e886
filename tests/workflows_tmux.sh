#!/bin/sh
# Workflows of the real program in tmux, each checked on the screen and on
# disk: a wrong file refused with "Fichier incorrect"; a word marked with an
# SGR mouse click in the exercise view and the exercise saved; a new page by
# Shift+Enter (tmux's extended keys) saved as a second page; a printout of
# F10 into the file LACUNIER_PRINTER names.
# Usage: workflows_tmux.sh path/to/lacunier path/to/examples
lacunier=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2
. "$(dirname "$0")/support/tmux.sh"

# start PANE FOLDER: the program in a new 80 x 25 pane, the intro ended.
start() {
  t new-session -d -s "$1" -x 80 -y 25 -c "$2" \
    "LACUNIER_PRINTER=\"$2/SORTIE.TXT\" \"$lacunier\"; echo LACUNIER-ENDED \$?; sleep 600"
  t send-keys -t "$1" ' '
  step "$1" "the open dialog" "FICHIER : ...."
}
# A left click at a screen cell, as a terminal reports it in SGR.
click() {
  t send-keys -t "$1" -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$2" "$3" "$2" "$3")"
}
fresh() {
  work="$dir/$1"
  mkdir "$work"
  cp "$examples"/* "$work"/
}

wrong_file() {
  fresh wrong
  head -c 600 /dev/urandom | tr -d '\r' >"$work/FAUX.LXO"
  cp "$work/FAUX.LXO" "$dir/faux.orig"
  start wrong "$work" || return
  t send-keys -t wrong 'FAUX.LXO' Enter
  step wrong "the refusal" "Fichier incorrect" || return
  t send-keys -t wrong Enter
  step wrong "the stop" "LACUNIER-ENDED 0" || return
  cmp -s "$work/FAUX.LXO" "$dir/faux.orig" || fail "wrong: FAUX.LXO changed"
}

mark_by_click() {
  fresh click
  before=$(grep -c . "$work/FABLE.LXX")
  start click "$work" || return
  t send-keys -t click 'FABLE.LXX' Enter
  step click "the exercise" " FABLE.LXX (FABLE.LXO) " || return
  t send-keys -t click F3
  step click "the exercise view" "SELECTION/DESELECTION" || return
  # The first word of the text: its mark flips, one record more or less.
  click click 6 6
  t send-keys -t click Escape
  step click "the menu" "<F2> ENREGISTER" || return
  t send-keys -t click F2
  step click "the exercise's save dialog" "EXERCICE : FABLE.LXX" || return
  t send-keys -t click Enter
  step click "the clean menu" " <F3> MODIFIER                                                        <ESC> FIN" || return
  after=$(grep -c . "$work/FABLE.LXX")
  [ $((after - before)) -eq 1 ] || [ $((before - after)) -eq 1 ] ||
    fail "click: FABLE.LXX has $after lines, was $before"
  cmp -s "$examples/FABLE.LXO" "$work/FABLE.LXO" || fail "click: the text was written again"
}

new_page() {
  fresh page
  start page "$work" || return
  t send-keys -t page 'PAGES' Enter
  step page "the creation question" "Créer nouveau texte" || return
  t send-keys -t page o
  step page "the editor" " PAGES.LXO " || return
  t send-keys -t page -l 'un'
  t send-keys -t page S-Enter
  t send-keys -t page -l 'deux'
  step page "the second page" "deux" || return
  t send-keys -t page Escape
  step page "the menu" "<F2> ENREGISTER" || return
  t send-keys -t page F2
  step page "the save dialog" "TEXTE : PAGES.LXO" || return
  t send-keys -t page Enter
  step page "the clean menu" " <F3> MODIFIER                                                        <ESC> FIN" || return
  # Two pages: line 1 and line 16 hold text, the lines between are empty.
  lines=$(tr -cd '\n' <"$work/PAGES.LXO" | wc -c)
  [ "$lines" -eq 16 ] || fail "page: PAGES.LXO has $lines lines, not 16"
}

print_to_file() {
  fresh print
  start print "$work" || return
  t send-keys -t print 'FABLE.LXO' Enter
  step print "the text" " FABLE.LXO " || return
  t send-keys -t print F10
  i=0
  while [ ! -s "$work/SORTIE.TXT" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  [ -s "$work/SORTIE.TXT" ] || { fail "print: nothing in SORTIE.TXT"; return; }
  # The header names the text; lines end with CR LF.
  head -n 1 "$work/SORTIE.TXT" | grep -q 'FABLE.LXO' || fail "print: no header: $(head -n 1 "$work/SORTIE.TXT")"
  od -An -c "$work/SORTIE.TXT" | grep -q '\\r  *\\n' || fail "print: lines do not end with CR LF"
}

wrong_file
mark_by_click
new_page
print_to_file

[ $failures -eq 0 ] && echo "workflows in tmux: all passed"
exit $failures
