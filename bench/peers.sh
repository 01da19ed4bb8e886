#!/bin/sh
# LACUNIER next to nano and vim on the same pseudo-terminal of 80 x 25: the
# same 10-page text, the same keys at the same pace, side by side in one
# run (bench/ptysession.cpp): the typing and the editing session, each at a
# key every 80 ms and every 250 ms, the single keystrokes, the wait for a
# key. Prints markdown for bench/README.md (about 14 minutes a run).
# Installs the Debian packages nano and vim-nox when they are missing (as
# root, or through sudo).
# Usage: bench/peers.sh [BUILD_DIR] [lacunier_ptysession options]
#   BUILD_DIR defaults to build-bench (configured with -DLACUNIER_BENCH=ON);
#   options: --runs N (default 3), --pacing MS[,MS...] (default 80,250),
#   --wait S (default 10), --quiet MS, --verbose, --trace.
set -e
build=${1:-build-bench}
[ $# -gt 0 ] && shift
driver="$build/bench/lacunier_ptysession"
if [ ! -x "$driver" ] || [ ! -x "$build/lacunier" ]; then
  echo "peers.sh: build first: cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLACUNIER_BENCH=ON && ninja -C $build" >&2
  exit 2
fi

find_vim() {
  for v in vim.nox vim.basic vim.tiny vim; do
    if command -v "$v" >/dev/null 2>&1; then command -v "$v"; return; fi
  done
}
install() {
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install -y --no-install-recommends "$@" || { apt-get update && apt-get install -y --no-install-recommends "$@"; }
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get install -y --no-install-recommends "$@" || { sudo apt-get update && sudo apt-get install -y --no-install-recommends "$@"; }
  else
    echo "peers.sh: cannot install $*: not root and no sudo" >&2
    return 1
  fi
}
missing=
command -v nano >/dev/null 2>&1 || missing="$missing nano"
[ -n "$(find_vim)" ] || missing="$missing vim-nox"
# shellcheck disable=SC2086
[ -z "$missing" ] || install $missing

nano=$(command -v nano)
vim=$(find_vim)
echo "lacunier: $build/lacunier"
echo "nano: $nano ($("$nano" --version | head -n 1))"
echo "vim: $vim ($("$vim" --version | head -n 1))"
echo
exec "$driver" --lacunier "$build/lacunier" --nano "$nano" --vim "$vim" --runs 3 "$@"
