#!/bin/sh
# LACUNIER next to nano and vim on the same pseudo-terminal of 80 x 25: the
# same 10-page text, the same keys at the same pace, side by side in one
# run (bench/ptysession.cpp): the typing and the editing session, each at a
# key every 80 ms and every 250 ms, the single keystrokes, the wait for a
# key. Prints markdown for bench/README.md (about 14 minutes a run).
# Installs the Debian packages nano and vim-nox when they are missing (as
# root, or through sudo).
# Usage: bench/peers.sh [BUILD_DIR] [--heavy | --callgrind | --strace]
#                       [lacunier_ptysession options]
#   BUILD_DIR defaults to build-bench (configured with -DLACUNIER_BENCH=ON);
#   --heavy: the typing-heavy session of 690 keys alone, LACUNIER and nano,
#     5 runs at a key every 80 ms and 3 at 250 ms (about 27 minutes);
#   --callgrind: user-space instructions per kind of key under callgrind,
#     LACUNIER and nano (about 2 minutes; needs valgrind);
#   --strace: system calls per key on the typing-heavy session (needs strace);
#   options: --runs N[,N...] (default 3; one per pace), --pacing MS[,MS...]
#   (default 80,250), --wait S (default 10), --quiet MS, --verbose, --trace.
set -e
build=build-bench
case "$1" in -*|"") ;; *) build=$1; shift ;; esac
mode=
case "$1" in --heavy|--callgrind|--strace) mode=$1; shift ;; esac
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
[ -n "$mode" ] || [ -n "$(find_vim)" ] || missing="$missing vim-nox"
[ "$mode" != --callgrind ] || command -v valgrind >/dev/null 2>&1 || missing="$missing valgrind"
[ "$mode" != --strace ] || command -v strace >/dev/null 2>&1 || missing="$missing strace"
# shellcheck disable=SC2086
[ -z "$missing" ] || install $missing

nano=$(command -v nano)
case "$mode" in
  --heavy)
    echo "lacunier: $build/lacunier"
    echo "nano: $nano ($("$nano" --version | head -n 1))"
    echo
    exec "$driver" --lacunier "$build/lacunier" --nano "$nano" --session typing-heavy --runs 5,3 "$@" ;;
  --callgrind)
    exec "$driver" --lacunier "$build/lacunier" --nano "$nano" --callgrind "$(command -v valgrind)" "$@" ;;
  --strace)
    exec "$driver" --lacunier "$build/lacunier" --nano "$nano" --strace "$(command -v strace)" --pacing 80 "$@" ;;
esac
vim=$(find_vim)
echo "lacunier: $build/lacunier"
echo "nano: $nano ($("$nano" --version | head -n 1))"
echo "vim: $vim ($("$vim" --version | head -n 1))"
echo
exec "$driver" --lacunier "$build/lacunier" --nano "$nano" --vim "$vim" --runs 3 "$@"
