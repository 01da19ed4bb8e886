#!/bin/sh
# End to end: two programs on the same document, both with unsaved changes,
# stopped by SIGTERM at the same moment, ten times. Each time there must be
# two emergency copies, FABLE_1 and FABLE_2, one per program, each whole:
# its text decodes to the fable with that program's typing, its exercise
# names its own text. Names are taken exclusively, so neither copy can be
# written over the other.
# Usage: e2e_copies.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# The fable's lines as the copies must hold them, after their first line's
# name and the typing: the sample text, every line of it (without the empty
# lines that end its last page).
unscramble "$examples/FABLE.LXO" FABLE.LXO | sed '1s/^FABLE\.LXO//' | perl -0pe 's/\n+\z/\n/' \
  >"$dir/fable.lines"

# start NAME: the program in a pane of its own in $work, its pid in
# $dir/NAME.pid, the intro ended.
start() {
  t new-session -d -s "$1" -x 80 -y 25 -c "$work" \
    "sh -c 'echo \$\$ >\"$dir/$1.pid\"; exec \"$program\"'; echo PROGRAM-ENDED \$?; sleep 600"
  t send-keys -t "$1" ' '
}
# open_fable NAME: once the open dialog shows, the sample fable opened.
open_fable() {
  poll pane_shows "$1" "FICHIER : ...." || fatal "$1: no open dialog"
  t send-keys -t "$1" -l 'FABLE'
  t send-keys -t "$1" Enter
  poll pane_shows "$1" " FABLE.LXX (FABLE.LXO) " || fatal "$1: the fable did not open"
}
pane_shows() { t capture-pane -p -t "$1" 2>/dev/null | grep -F -q -- "$2"; }

# check_copy N: FABLE_N is whole; the typing it holds goes to $dir/typed.N.
check_copy() {
  : >"$dir/typed.$1"
  text="$work/FABLE_$1.LXO"
  exercise="$work/FABLE_$1.LXE"
  if [ ! -f "$text" ] || [ ! -f "$exercise" ]; then
    fail "round $round: FABLE_$1 missing"
    ls -la "$work" | sed 's/^/  | /'
    return
  fi
  # The header: the text's name, then the rules code after a pound sign.
  header=$(head -n 1 "$exercise" | tr -d '\r' | LC_ALL=C cut -d "$(printf '\234')" -f 1)
  [ "$header" = "FABLE_$1.LXO" ] || fail "round $round: FABLE_$1.LXE names \"$header\""
  unscramble "$text" "FABLE_$1.LXO" >"$dir/copy.lines"
  typed=$(head -n 1 "$dir/copy.lines" | sed -n "s/^FABLE_$1\.LXO\(\(Premier\|Second\) $round \)LE CORBEAU.*/\1/p")
  [ -n "$typed" ] || fail "round $round: FABLE_$1.LXO begins \"$(head -n 1 "$dir/copy.lines")\""
  sed "1s/^FABLE_$1\.LXO$typed//" "$dir/copy.lines" | perl -0pe 's/\n+\z/\n/' >"$dir/copy.fable"
  if ! cmp -s "$dir/copy.fable" "$dir/fable.lines"; then
    fail "round $round: FABLE_$1.LXO is not the whole fable (- want, + have):"
    diff -u "$dir/fable.lines" "$dir/copy.fable" | tail -n +3 | head -20
  fi
  echo "$typed" >"$dir/typed.$1"
}

round=1
while [ $round -le ${ROUNDS:-10} ]; do
  rm -rf "$work"
  mkdir "$work"
  cp "$examples/FABLE.LXO" "$examples/FABLE.LXX" "$work/"
  start first
  start second
  open_fable first
  open_fable second
  t send-keys -t first -l "Premier $round "
  t send-keys -t second -l "Second $round "
  poll pane_shows first "Premier $round LE CORBEAU" || fatal "first: the typing never showed"
  poll pane_shows second "Second $round LE CORBEAU" || fatal "second: the typing never showed"
  kill -TERM "$(cat "$dir/first.pid")" "$(cat "$dir/second.pid")"
  poll pane_shows first "PROGRAM-ENDED 0" || fail "round $round: the first program did not end"
  poll pane_shows second "PROGRAM-ENDED 0" || fail "round $round: the second program did not end"
  check_copy 1
  check_copy 2
  one=$(cat "$dir/typed.1")
  two=$(cat "$dir/typed.2")
  case "$one|$two" in
    "Premier $round |Second $round " | "Second $round |Premier $round ") ;;
    *) fail "round $round: the copies hold \"$one\" and \"$two\"" ;;
  esac
  [ -e "$work/FABLE_3.LXO" ] && fail "round $round: a third copy"
  t kill-session -t first
  t kill-session -t second
  round=$((round + 1))
done

e2e_finish "emergency copies of two programs in tmux"
