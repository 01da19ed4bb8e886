#!/bin/sh
# .ci/fill-work, which .ci/try runs before each start: the sample files go
# into the work folder only when it lacks them; the teacher's files, a sample
# the teacher changed, and one under another case are left as they are.
# Usage: fill_work.sh path/to/repository
top=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work="$dir/lacunier-essai"

# A first run makes the folder and copies every sample.
"$top/.ci/fill-work" "$work" || fail "the first run failed"
for f in "$top"/examples/*; do
  cmp -s "$f" "$work/$(basename "$f")" || fail "$(basename "$f") not copied"
done

# The teacher's work since: a new text, a changed sample, a deleted one, and
# a sample renamed to lower case.
printf 'mon texte' >"$work/MONTEXTE.LXO"
printf 'changed' >"$work/FABLE.LXO"
rm "$work/ARTICLES._LX"
mv "$work/FABLE.LXX" "$work/fable.lxx"
printf 'mine' >"$work/fable.lxx"
"$top/.ci/fill-work" "$work" || fail "the second run failed"
[ "$(cat "$work/MONTEXTE.LXO")" = "mon texte" ] || fail "the teacher's text changed"
[ "$(cat "$work/FABLE.LXO")" = "changed" ] || fail "a changed sample was replaced"
[ "$(cat "$work/fable.lxx")" = "mine" ] || fail "the lower-case fable.lxx changed"
[ -e "$work/FABLE.LXX" ] && fail "FABLE.LXX copied beside fable.lxx"
cmp -s "$top/examples/ARTICLES._LX" "$work/ARTICLES._LX" || fail "a deleted sample did not come back"
[ "$(ls "$work" | wc -l)" -eq 5 ] || fail "the folder holds: $(ls "$work")"

[ $failures -eq 0 ] && echo "fill-work: all checks passed"
exit $failures
