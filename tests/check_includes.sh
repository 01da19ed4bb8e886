#!/bin/sh
# .ci/check-includes on small trees: passes on one without a loop, fails on a
# loop between two folders and on one between two modules of a folder, and
# passes this repository.
set -u
check="$1/.ci/check-includes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "check_includes: $*" >&2; exit 1; }

mkdir -p "$tree/a" "$tree/b"
printf '#include "b/y.h"\n' > "$tree/a/x.cpp"
printf '#include "a/x.h"\n' > "$tree/a/x.h"   # a module includes its own header
printf '#pragma once\n' > "$tree/b/y.h"
LACUNIER_TREE="$tree" "$check" 2>/dev/null || fail "a tree without a loop was refused"

printf '#include "a/x.h"\n' > "$tree/b/y.cpp"
out=$(LACUNIER_TREE="$tree" "$check" 2>&1) && fail "a loop between folders a and b passed"
echo "$out" | grep -q "between folders" || fail "the folder loop was not named: $out"

rm "$tree/b/y.cpp"
printf '#include "a/z.h"\n' > "$tree/a/w.cpp"
printf '#include "a/w.h"\n' > "$tree/a/z.cpp"
out=$(LACUNIER_TREE="$tree" "$check" 2>&1) && fail "a loop between modules a/w and a/z passed"
echo "$out" | grep -q "between modules" || fail "the module loop was not named: $out"
echo "$out" | grep -q "between folders" && fail "a loop inside one folder was taken for a folder loop"

"$check" || fail "this repository has an include loop"
echo "check_includes: ok"
