#!/bin/sh
# Long fuzz runs: builds the targets with clang in build-fuzz/ and runs each
# one for SECONDS (default 600), all in parallel, growing a working corpus in
# build-fuzz/corpus/<target> from the committed seeds. Crashes are kept in
# build-fuzz/artifacts. New seeds worth keeping can be merged into the
# committed corpus with: FUZZER -merge=1 tests/fuzz/corpus/T build-fuzz/corpus/T
# Usage: tests/fuzz/run-long.sh [SECONDS] [TARGET...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-fuzz"
seconds=${1:-600}
[ $# -gt 0 ] && shift
CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build"
targets=$*
if [ -z "$targets" ]; then
  for f in "$here"/*_fuzz.cpp; do targets="$targets $(basename "$f" _fuzz.cpp)"; done
fi
mkdir -p "$build/artifacts"
status=0
pids=""
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "$here/corpus/$t" \
    >"$build/$t.log" 2>&1 &
  pids="$pids $!"
done
for p in $pids; do wait "$p" || status=1; done
for t in $targets; do
  printf '%-14s %s\n' "$t" "$(grep -E 'DONE|ERROR|deadly|check failed' "$build/$t.log" | head -1)"
done
exit $status
