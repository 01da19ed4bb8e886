#!/bin/sh
# End to end in a real terminal: keyshow runs in tmux, keys and clicks are
# sent with send-keys, the codes are read back with capture-pane, and after
# the program ends the terminal's modes must be back.
# Usage: keyshow_tmux.sh path/to/keyshow
keyshow=$1
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: test skipped"
  exit 77
fi
dir=$(mktemp -d)
sock="$dir/socket"
unset TMUX
cat >"$dir/tmux.conf" <<'CONF'
set -g extended-keys on
set -g default-terminal tmux-256color
set -g history-limit 0
CONF
t() { tmux -S "$sock" -f "$dir/tmux.conf" "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT

failures=0
count=0

# Waits (at most 10 s) until the pane shows the text.
wait_for() {
  i=0
  while [ $i -lt 200 ]; do
    if t capture-pane -p -t k 2>/dev/null | grep -F -q -- "$1"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

# expect WHAT CODES: the next line keyshow writes must be "#n CODES".
expect() {
  count=$((count + 1))
  if ! wait_for "#$count $2"; then
    echo "FAIL: $1: expected \"#$count $2\"; the pane shows:"
    t capture-pane -p -t k | sed 's/^/  | /'
    failures=$((failures + 1))
    # Resynchronise on whatever came instead.
    count=$(t capture-pane -p -t k | sed -n 's/^#\([0-9]*\) .*/\1/p' | tail -1)
    count=${count:-0}
  fi
}

key() {  # key TMUX-KEY CODES
  t send-keys -t k "$1"
  expect "$1" "$2"
}

t new-session -d -s k -x 100 -y 30 "$keyshow; echo KEYSHOW-ENDED; sleep 600"
if ! wait_for "souris : oui"; then
  echo "FAIL: keyshow did not start with the mouse on"
  t capture-pane -p -t k
  exit 1
fi
modes=$(t display -p -t k '#{mouse_button_flag} #{mouse_sgr_flag} #{alternate_on}')
[ "$modes" = "1 1 1" ] || { echo "FAIL: modes while running: $modes (want 1 1 1)"; failures=$((failures + 1)); }

key F1 "KEY ch=0 scan=59 shift=0"
key F10 "KEY ch=0 scan=68 shift=0"
key F12 "KEY ch=0 scan=134 shift=0"
key S-F2 "KEY ch=0 scan=85 shift=2"
key C-F5 "KEY ch=0 scan=98 shift=4"
key M-F3 "KEY ch=0 scan=106 shift=8"
key Up "KEY ch=0 scan=72 shift=0"
key S-Down "KEY ch=0 scan=80 shift=2"
key C-Left "KEY ch=0 scan=115 shift=4"
key C-Right "KEY ch=0 scan=116 shift=4"
key Home "KEY ch=0 scan=71 shift=0"
key C-End "KEY ch=0 scan=117 shift=4"
key PPage "KEY ch=0 scan=73 shift=0"
key C-NPage "KEY ch=0 scan=118 shift=4"
key S-IC "KEY ch=0 scan=82 shift=2"
key S-DC "KEY ch=0 scan=83 shift=2"
key BTab "KEY ch=0 scan=15 shift=2"
key Tab "KEY ch=9 scan=0 shift=0"
key Enter "KEY ch=13 scan=0 shift=0"
key S-Enter "KEY ch=13 scan=0 shift=2"
key BSpace "KEY ch=8 scan=0 shift=0"
key C-c "KEY ch=3 scan=0 shift=0"
key C-z "KEY ch=26 scan=0 shift=0"
key M-e "KEY ch=0 scan=18 shift=8"
key M-5 "KEY ch=0 scan=124 shift=8"
t send-keys -t k -l "é"
expect "e acute" "KEY ch=130 scan=0 shift=0"
t send-keys -t k Escape
expect "Esc alone" "KEY ch=27 scan=0 shift=0"
t send-keys -t k x
expect "a key after Esc" "KEY ch=120 scan=0 shift=0"

# A click and a drag as the terminal reports them (SGR encoding).
t send-keys -t k -H 1b 5b 3c 30 3b 35 3b 34 4d                  # press at 5,4
expect "press" "MOUSE buttons=1 col=5 row=4"
t send-keys -t k -H 1b 5b 3c 33 32 3b 37 3b 34 4d               # drag to 7,4
expect "drag" "MOUSE buttons=1 col=7 row=4"
t send-keys -t k -H 1b 5b 3c 30 3b 37 3b 34 6d                  # release
expect "release" "MOUSE buttons=0 col=7 row=4"

# A bracketed paste: text as keys, the line end as Enter.
t set-buffer -b p "$(printf 'a\nb')"
t paste-buffer -p -b p -t k
expect "paste a" "KEY ch=97 scan=0 shift=0"
expect "paste line end" "KEY ch=13 scan=0 shift=0"
expect "paste b" "KEY ch=98 scan=0 shift=0"

t send-keys -t k Escape Escape
if ! wait_for "KEYSHOW-ENDED"; then
  echo "FAIL: keyshow did not end on Esc Esc"
  failures=$((failures + 1))
fi
modes=$(t display -p -t k '#{mouse_any_flag} #{mouse_sgr_flag} #{alternate_on} #{cursor_flag}')
if [ "$modes" != "0 0 0 1" ]; then
  echo "FAIL: modes after the end: $modes (want no mouse, no SGR, normal screen, cursor shown: 0 0 0 1)"
  failures=$((failures + 1))
fi
# The keyboard is cooked again: the shell's own line discipline echoes.
t send-keys -t k -l "typed-after"
wait_for "typed-after" || { echo "FAIL: no echo after the end"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "keyshow in tmux: all checks passed"
