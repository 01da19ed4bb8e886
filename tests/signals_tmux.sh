#!/bin/sh
# The real program stopped or ended from outside, in tmux: one table of
# signal x screen (the editor, the menu after it, the "Abandonner" question,
# the rules dialog). Every signal that would end the program and can be
# caught ends it with exit code 0 after the emergency copy NAME_1.LXO /
# NAME_1.LXE (checked on disk and opened again in the program); a fatal
# signal ends it as that signal does and writes nothing. Each time the
# terminal is back as it was: mouse reporting off, normal screen, cursor
# shown, keypad mode off, and `stty -a` the same as before the start.
# SIGTSTP then SIGCONT: stopped with every mode off, then the modes and
# the whole screen back. With a file-size limit (SIGXFSZ at its default
# disposition) a save that does not fit is refused, not a crash.
# Usage: signals_tmux.sh path/to/lacunier path/to/examples
lacunier=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup

# Starts the program in a new pane named $1 working in folder $2, after the
# shell commands $3; its pid is written to $dir/$1.pid (the shell execs into
# it) and the line discipline's settings to $dir/$1.stty. SIGXFSZ is set to
# its default whatever the test's own parent did with it.
start() {
  t new-session -d -s "$1" -x 80 -y 25 -c "$2" \
    "sh -c '$3 echo \$\$ >\"$dir/$1.pid\"; stty -a >\"$dir/$1.stty\"; exec perl -e \"\\\$SIG{XFSZ} = q(DEFAULT); exec @ARGV\" \"$lacunier\"'; echo LACUNIER-ENDED \$?; sleep 600"
}

modes() { t display -p -t "$1" '#{mouse_any_flag} #{alternate_on} #{cursor_flag} #{keypad_flag}'; }

# expect_put_back NAME WHEN: the pane's terminal as it was before the start.
expect_put_back() {
  have=$(modes "$1")
  [ "$have" = "0 0 1 0" ] || fail "$1: terminal modes $2: mouse alternate cursor keypad = $have"
  tty=$(t display -p -t "$1" '#{pane_tty}')
  stty -a -F "$tty" >"$dir/$1.stty-after"
  cmp -s "$dir/$1.stty" "$dir/$1.stty-after" ||
    fail "$1: stty -a $2 is not as before: $(diff "$dir/$1.stty" "$dir/$1.stty-after" | tr '\n' ' ')"
}

# open_fable NAME WORK: the sample fable opened and typed into.
open_fable() {
  t send-keys -t "$1" ' '
  pane_step "$1" "the open dialog" "FICHIER : ...." || return 1
  t send-keys -t "$1" 'FABLE' Enter
  pane_step "$1" "the sample exercise" " FABLE.LXX (FABLE.LXO) " || return 1
  t send-keys -t "$1" -l 'Il pleut. '
  pane_step "$1" "the typed text" "Il pleut. " || return 1
}

# go_to NAME SCREEN: from the editor with unsaved text to SCREEN.
go_to() {
  case "$2" in
    editor) ;;
    menu)
      t send-keys -t "$1" Escape
      pane_step "$1" "the menu" "<F3> MODIFIER" ;;
    question)
      t send-keys -t "$1" Escape
      pane_step "$1" "the menu" "<F3> MODIFIER" || return 1
      t send-keys -t "$1" Escape
      pane_step "$1" "the question" "Abandonner les modifications (O/N) ?" ;;
    rules)
      t send-keys -t "$1" F3
      pane_step "$1" "the exercise view" "<F3> TEXTE" || return 1
      t send-keys -t "$1" F1
      pane_step "$1" "the rules dialog" "REDEFINIR : F1" ;;
  esac
}

# run_case SCREEN SIGNAL STATUS COPY: opens the sample fable, types at its
# start, goes to SCREEN, sends SIGNAL, and expects the exit status STATUS
# and, with COPY=1, the emergency copy.
run_case() {
  screen=$1 signal=$2 status=$3 copy=$4
  name="$screen-$signal"
  work="$dir/$name"
  mkdir "$work"
  cp "$examples"/* "$work"/
  start "$name" "$work"
  open_fable "$name" || return
  go_to "$name" "$screen" || return
  pid=$(cat "$dir/$name.pid")
  kill "-$signal" "$pid"
  pane_step "$name" "the end after SIG$signal" "LACUNIER-ENDED $status" || return
  expect_put_back "$name" "after SIG$signal"
  # The sample files are as they were.
  for f in "$examples"/*; do
    cmp -s "$f" "$work/$(basename "$f")" || fail "$name: $(basename "$f") changed"
  done
  if [ "$copy" = 0 ]; then
    [ -e "$work/FABLE_1.LXO" ] || [ -e "$work/FABLE_1.LXE" ] && fail "$name: a copy was written"
    return
  fi
  expect_copy "$name" "$work" "SIG$signal"
}

# expect_copy NAME WORK WHY: FABLE_1.LXO / .LXE on disk, opening with the
# typed text in it.
expect_copy() {
  [ -f "$2/FABLE_1.LXO" ] || { fail "$1: no FABLE_1.LXO"; ls -la "$2"; return; }
  [ -f "$2/FABLE_1.LXE" ] || { fail "$1: no FABLE_1.LXE"; ls -la "$2"; return; }
  header=$(head -n 1 "$2/FABLE_1.LXE" | tr -d '\r')
  case "$header" in
    FABLE_1.LXO*) ;;
    *) fail "$1: the copy's exercise names \"$header\", not FABLE_1.LXO" ;;
  esac
  start "$1-back" "$2"
  t send-keys -t "$1-back" ' '
  pane_step "$1-back" "the open dialog" "FICHIER : ...." || return
  t send-keys -t "$1-back" 'FABLE_1.LXE' Enter
  pane_step "$1-back" "the copy" " FABLE_1.LXE (FABLE_1.LXO) " || return
  pane_step "$1-back" "the text typed before $3" "Il pleut. " || return
  kill -TERM "$(cat "$dir/$1-back.pid")"
}

#        screen   signal status copy
for signal in TERM HUP INT QUIT USR1 USR2 ALRM VTALRM PROF XCPU; do
  run_case editor $signal 0 1
done
run_case menu TERM 0 1
run_case menu QUIT 0 1
run_case question USR1 0 1
run_case question HUP 0 1
run_case rules ALRM 0 1
run_case rules TERM 0 1
run_case editor SEGV 139 0

# Stopped from outside and continued: nothing of the program's modes while
# stopped (a click at the prompt would print escape codes), everything
# back afterwards, the work still there.
name=stop
work="$dir/$name"
mkdir "$work"
cp "$examples"/* "$work"/
start "$name" "$work"
if open_fable "$name"; then
  pid=$(cat "$dir/$name.pid")
  kill -TSTP "$pid"
  i=0
  while [ $i -lt 100 ] && [ "$(modes "$name")" != "0 0 1 0" ]; do sleep 0.1; i=$((i + 1)); done
  expect_put_back "$name" "while stopped"
  state=$(ps -o stat= -p "$pid")
  case "$state" in T*) ;; *) fail "$name: the program is not stopped (state $state)" ;; esac
  kill -CONT "$pid"
  i=0
  while [ $i -lt 100 ] && [ "$(modes "$name")" != "1 1 0 0" ] && [ "$(modes "$name")" != "1 1 1 0" ]; do
    sleep 0.1
    i=$((i + 1))
  done
  have=$(modes "$name")
  case "$have" in "1 1 "?" 0") ;; *) fail "$name: modes after SIGCONT: $have (want mouse and alternate screen on)" ;; esac
  pane_step "$name" "the screen repainted after SIGCONT" " FABLE.LXX (FABLE.LXO) "
  pane_step "$name" "the text after SIGCONT" "Il pleut. "
  t send-keys -t "$name" -l 'Encore. '
  pane_step "$name" "typing after SIGCONT" "Encore. "
  kill -TERM "$pid"
  pane_step "$name" "the end after SIGTERM" "LACUNIER-ENDED 0" && expect_put_back "$name" "after the end"
  expect_copy "$name" "$work" "the stop"
fi

# A file-size limit: the save that does not fit is refused with the
# program's message (SIGXFSZ is ignored, the write fails); the program goes
# on and the old files stay whole.
name=limit
work="$dir/$name"
mkdir "$work"
cp "$examples"/* "$work"/
start "$name" "$work" "ulimit -f 1;"
if open_fable "$name" && go_to "$name" menu; then
  t send-keys -t "$name" F2
  pane_step "$name" "the save dialog" "TEXTE : FABLE.LXO" &&
    t send-keys -t "$name" Enter &&
    pane_step "$name" "the refused save" "SAUVEGARDE IMPOSSIBLE"
  have=$(modes "$name")
  case "$have" in "1 1 "?" 0") ;; *) fail "$name: the program is gone after the refused save ($have)" ;; esac
  for f in "$examples"/*; do
    cmp -s "$f" "$work/$(basename "$f")" || fail "$name: $(basename "$f") changed"
  done
  kill -TERM "$(cat "$dir/$name.pid")"
  pane_step "$name" "the end after SIGTERM" "LACUNIER-ENDED 0"
fi

[ $failures -eq 0 ] && echo "signals in tmux: all cases passed"
exit $failures
