#!/bin/sh
# End to end with the real program in a real terminal: a text is created,
# typed, saved and reopened in tmux; the screen is read with capture-pane and
# the file checked on disk; after the stop the terminal's modes are back.
# Usage: lacunier_tmux.sh path/to/lacunier
lacunier=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: test skipped"
  exit 77
fi
dir=$(mktemp -d)
sock="$dir/socket"
work="$dir/travail"
mkdir "$work"
unset TMUX
cat >"$dir/tmux.conf" <<'CONF'
set -g extended-keys on
set -g default-terminal tmux-256color
set -g history-limit 0
set -g escape-time 0
CONF
t() { tmux -S "$sock" -f "$dir/tmux.conf" "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT
failures=0

screen() { t capture-pane -p -t l; }
# Waits (at most 15 s) until the pane shows the text.
wait_for() {
  i=0
  while [ $i -lt 300 ]; do
    if screen 2>/dev/null | grep -F -q -- "$1"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}
step() {  # step WHAT TEXT-TO-WAIT-FOR
  if ! wait_for "$2"; then
    echo "FAIL: $1: \"$2\" never shown; the pane shows:"
    screen | sed 's/^/  | /'
    failures=$((failures + 1))
    # Later steps depend on this one: stop here.
    exit $failures
  fi
}
row() { screen | sed -n "${1}p"; }

t new-session -d -s l -x 80 -y 25 -c "$work" "$lacunier; echo LACUNIER-ENDED \$?; sleep 600"
t send-keys -t l ' '  # ends the opening animation
step "the open dialog" "FICHIER : ...."
t send-keys -t l 'essai' Enter
step "the creation question" "Créer nouveau texte : ESSAI.LXO O/N ?"
t send-keys -t l o
step "the editor" " ESSAI.LXO "
t send-keys -t l -l 'Le chat dort.'
step "the typed text" "Le chat dort."
t send-keys -t l Escape
step "the menu of a changed text" "<F2> ENREGISTER <ESC> FIN"
t send-keys -t l F2
step "the save dialog" "TEXTE : ESSAI.LXO"
t send-keys -t l Enter
step "the clean menu" " <F3> MODIFIER                                                        <ESC> FIN"

# On disk: one scrambled line, the name and the text, ended by CR LF.
if [ ! -f "$work/ESSAI.LXO" ]; then
  echo "FAIL: ESSAI.LXO was not written"; ls -la "$work"; failures=$((failures + 1))
else
  size=$(wc -c <"$work/ESSAI.LXO")
  [ "$size" -eq 24 ] || { echo "FAIL: ESSAI.LXO has $size bytes, not 24"; failures=$((failures + 1)); }
  tail -c 2 "$work/ESSAI.LXO" | od -An -c | grep -q '\\r  *\\n' ||
    { echo "FAIL: ESSAI.LXO does not end with CR LF"; failures=$((failures + 1)); }
  if grep -q 'chat' "$work/ESSAI.LXO"; then
    echo "FAIL: ESSAI.LXO is not scrambled"; failures=$((failures + 1))
  fi
fi

t send-keys -t l Escape
step "back to the open dialog" "FICHIER : ...."
t send-keys -t l 'essai' Enter
step "the text reopened" "Le chat dort."
case "$(row 2)" in
  *" ESSAI.LXO "*) ;;
  *) echo "FAIL: the frame title is not \" ESSAI.LXO \": $(row 2)"; failures=$((failures + 1)) ;;
esac
t send-keys -t l Escape
step "the clean menu again" "<ESC> FIN"
t send-keys -t l Escape
step "the open dialog again" "FICHIER : ...."
t send-keys -t l Escape
step "the program's end" "LACUNIER-ENDED 0"

modes=$(t display -p -t l '#{mouse_any_flag} #{alternate_on} #{cursor_flag} #{keypad_flag}')
if [ "$modes" != "0 0 1 0" ]; then
  echo "FAIL: terminal modes after the stop: mouse alternate cursor keypad = $modes"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "lacunier in tmux: all steps passed"
exit $failures
