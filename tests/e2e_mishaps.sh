#!/bin/sh
# End to end: what goes wrong around the teacher's work, with the real
# program in tmux.
# - A spooler that hangs (a stand-in lp that never returns): F10 gives
#   "IMPRESSION IMPOSSIBLE." within a few seconds, lp is stopped, ESC only
#   closes the message and the editor goes on. A SIGTERM while it waits for
#   lp ends the program at once with the emergency copy and the terminal
#   put back.
# - No lp at all, and a LACUNIER_PRINTER that cannot be written: the same
#   message.
# - A click during "Sauvegarde en cours" and during the question
#   "Abandonner les modifications": the next screen does not act on it.
# Usage: e2e_mishaps.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$examples/FABLE.LXX" "$work/"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# The stand-in lp: it takes the printout, records its pid (one file per
# run) and hangs.
mkdir "$dir/bin" "$dir/empty"
cat >"$dir/bin/lp" <<LP
#!/bin/sh
cat >"$dir/lp.input"
n=\$(ls "$dir" | grep -c '^lp\.pid')
echo \$\$ >"$dir/lp.pid\$n"
exec sleep 600
LP
chmod +x "$dir/bin/lp"

message='                           IMPRESSION IMPOSSIBLE.'
fable_row6='│   LE CORBEAU ET LE RENARD¶                                                   │'
fable_row14='│   Sans mentir, si votre ramage¶                                              │'

# run ENVIRONMENT: the program in $work with the variables given, its pid in
# $dir/pid, the intro ended, the sample fable opened.
run() {
  command="sh -c 'echo \$\$ >\"$dir/pid\"; exec env $1 \"$program\"'"
  if t has-session -t e2e 2>/dev/null; then
    e2e_restart "$command"
  else
    e2e_start "$command"
  fi
  t send-keys -t e2e ' '
  step "the open dialog" "FICHIER : ...."
  open_document 'fable' " FABLE.LXX (FABLE.LXO) "
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# ---- A spooler that hangs ----
run "PATH='$dir/bin:$PATH'"
start=$(date +%s%N)
t send-keys -t e2e F10
wait_row 14 "$message"
took=$((($(date +%s%N) - start) / 1000000))
# Generous for a loaded machine: the wait itself is bounded below a second.
[ "$took" -lt 3000 ] || fail "the message came after $took ms"
grep -q 'LE CORBEAU ET LE RENARD' "$dir/lp.input" || fail "lp did not get the printout"
poll gone "$(cat "$dir/lp.pid0")" || fail "the hanging lp is still there"
t send-keys -t e2e Escape
expect_row 6 "$fable_row6"
expect_row 14 "$fable_row14"
expect_row 1 "$top_text"
# The editor goes on: typing still works.
t send-keys -t e2e -l 'Ah! '
step "typing after the message" "Ah! LE CORBEAU"

# ---- SIGTERM while the printout waits for lp ----
t send-keys -t e2e F10
poll test -s "$dir/lp.pid1" || fatal "lp never started"
kill -TERM "$(cat "$dir/pid")"
step "the end after SIGTERM" "PROGRAM-ENDED 0"
expect_modes_back
[ -f "$work/FABLE_1.LXE" ] || fail "no FABLE_1.LXE"
if [ -f "$work/FABLE_1.LXO" ]; then
  unscramble "$work/FABLE_1.LXO" FABLE_1.LXO | grep -q '^FABLE_1.LXOAh! LE CORBEAU ET LE RENARD' ||
    fail "FABLE_1.LXO does not hold the typed text"
else
  fail "no FABLE_1.LXO"
fi
rm -f "$work"/FABLE_1.*

# ---- No lp, and a printer file that cannot be written ----
for environment in "PATH='$dir/empty'" "LACUNIER_PRINTER='$dir/bin'"; do
  run "$environment"
  t send-keys -t e2e F10
  wait_row 14 "$message"
  t send-keys -t e2e Enter
  expect_row 14 "$fable_row14"
  expect_row 6 "$fable_row6"
  t send-keys -t e2e Escape
  wait_row 1 "$menu_clean"
  t send-keys -t e2e Escape
  expect_open_dialog
  leave_program
done

# ---- Clicks while the program waits or asks ----
run ""
t send-keys -t e2e -l 'Oui. '
step "the typed text" "Oui. LE CORBEAU"
t send-keys -t e2e Escape
wait_row 1 "$menu_dirty"
# A click on <F3> MODIFIER during the question, then N: still the menu,
# whose ESC asks again (the editor's would only go back to the menu).
t send-keys -t e2e Escape
wait_row 25 " Abandonner les modifications (O/N) ?"
click 4 1
t send-keys -t e2e n
wait_row 25 ""
t send-keys -t e2e Escape
wait_row 25 " Abandonner les modifications (O/N) ?"
t send-keys -t e2e n
wait_row 25 ""
# A click on <F3> MODIFIER while the saving notice is shown: the menu comes
# back and its ESC leaves the document.
t send-keys -t e2e F2
step "the save dialog" "TEXTE : FABLE.LXO"
t send-keys -t e2e Enter
step "the saving notice" "Sauvegarde en cours"
click 4 1
step "the exercise's save dialog" "EXERCICE : FABLE.LXX"
t send-keys -t e2e Enter
step "the saving notice" "Sauvegarde en cours"
click 4 1
wait_row 1 "$menu_clean"
t send-keys -t e2e Escape
expect_open_dialog
leave_program

e2e_finish "mishaps in tmux"
