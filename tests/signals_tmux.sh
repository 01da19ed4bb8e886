#!/bin/sh
# The real program ended from outside, in tmux: SIGTERM and SIGHUP while a
# document has unsaved changes, and a fatal signal (SIGSEGV sent with kill).
# Each time the terminal's modes must be back afterwards (mouse reporting
# off, normal screen, cursor shown, keypad mode off). SIGTERM and SIGHUP end
# with exit code 0 after the emergency copy NAME_1.LXO / NAME_1.LXE, which
# is checked on disk and opened again in the program; the fatal signal ends
# the process as that signal does and writes nothing.
# Usage: signals_tmux.sh path/to/lacunier path/to/examples
lacunier=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2
. "$(dirname "$0")/support/tmux.sh"


# Starts the program in a new pane named $1 working in folder $2; its pid
# is written to $dir/$1.pid (the shell execs into it).
start() {
  t new-session -d -s "$1" -x 80 -y 25 -c "$2" \
    "sh -c 'echo \$\$ >\"$dir/$1.pid\"; exec \"$lacunier\"'; echo LACUNIER-ENDED \$?; sleep 600"
}

# run_case NAME SIGNAL STATUS COPY: opens the sample fable, types at its
# start, sends SIGNAL, and expects the exit status STATUS and, with COPY=1,
# the emergency copy.
run_case() {
  name=$1 signal=$2 status=$3 copy=$4
  work="$dir/$name"
  mkdir "$work"
  cp "$examples"/* "$work"/
  start "$name" "$work"
  t send-keys -t "$name" ' '
  step "$name" "the open dialog" "FICHIER : ...." || return
  t send-keys -t "$name" 'FABLE' Enter
  step "$name" "the sample exercise" " FABLE.LXX (FABLE.LXO) " || return
  t send-keys -t "$name" -l 'Il pleut. '
  step "$name" "the typed text" "Il pleut. " || return
  pid=$(cat "$dir/$name.pid")
  kill "-$signal" "$pid"
  step "$name" "the end after SIG$signal" "LACUNIER-ENDED $status" || return
  modes=$(t display -p -t "$name" '#{mouse_any_flag} #{alternate_on} #{cursor_flag} #{keypad_flag}')
  [ "$modes" = "0 0 1 0" ] ||
    fail "$name: terminal modes after SIG$signal: mouse alternate cursor keypad = $modes"
  # The sample files are as they were.
  for f in "$examples"/*; do
    cmp -s "$f" "$work/$(basename "$f")" || fail "$name: $(basename "$f") changed"
  done
  if [ "$copy" = 0 ]; then
    [ -e "$work/FABLE_1.LXO" ] || [ -e "$work/FABLE_1.LXE" ] && fail "$name: a copy was written"
    return
  fi
  [ -f "$work/FABLE_1.LXO" ] || { fail "$name: no FABLE_1.LXO"; ls -la "$work"; return; }
  [ -f "$work/FABLE_1.LXE" ] || { fail "$name: no FABLE_1.LXE"; ls -la "$work"; return; }
  header=$(head -n 1 "$work/FABLE_1.LXE" | tr -d '\r')
  case "$header" in
    FABLE_1.LXO*) ;;
    *) fail "$name: the copy's exercise names \"$header\", not FABLE_1.LXO" ;;
  esac
  # The copy opens in the program with the unsaved text in it.
  start "$name-back" "$work"
  t send-keys -t "$name-back" ' '
  step "$name-back" "the open dialog" "FICHIER : ...." || return
  t send-keys -t "$name-back" 'FABLE_1.LXE' Enter
  step "$name-back" "the copy" " FABLE_1.LXE (FABLE_1.LXO) " || return
  step "$name-back" "the text typed before SIG$signal" "Il pleut. " || return
  pid=$(cat "$dir/$name-back.pid")
  kill -TERM "$pid"
}

run_case term TERM 0 1
run_case hup HUP 0 1
run_case segv SEGV 139 0

[ $failures -eq 0 ] && echo "signals in tmux: all cases passed"
exit $failures
