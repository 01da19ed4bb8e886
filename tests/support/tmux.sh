# Sourced by the end-to-end scripts that run a program in tmux: skips the
# test (exit 77) without tmux; makes a scratch folder $dir with a private
# tmux server (the function t), removed on exit; counts failures.
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: test skipped"
  [ -n "${LACUNIER_CI:-}" ] && exit 1  # in CI a missing tool fails
  exit 77
fi
dir=$(mktemp -d)
sock="$dir/socket"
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
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits (at most 15 s) until pane $1 shows the text $2.
wait_for() {
  i=0
  while [ $i -lt 300 ]; do
    if t capture-pane -p -t "$1" 2>/dev/null | grep -F -q -- "$2"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}
# step PANE WHAT TEXT: fails the case (returns 1) when TEXT never shows.
step() {
  if ! wait_for "$1" "$3"; then
    fail "$1: $2: \"$3\" never shown; the pane shows:"
    t capture-pane -p -t "$1" | sed 's/^/  | /'
    return 1
  fi
}
