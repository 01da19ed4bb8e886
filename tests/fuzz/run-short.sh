#!/bin/sh
# One short fuzz run of one target, as the test command runs it: the committed
# corpus is read, new inputs go to a scratch folder (that corpus is
# left alone), a crash is kept as ARTIFACTS/<target>-crash-... for replaying.
# Usage: run-short.sh FUZZER SEEDS ARTIFACTS SECONDS [libFuzzer options...]
set -eu
fuzzer=$1 seeds=$2 artifacts=$3 seconds=$4
shift 4
name=$(basename "$fuzzer")
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exec_status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/$name-" "$@" "$work" "$seeds" || exec_status=$?
if [ "$exec_status" -ne 0 ]; then
  echo "$name failed: replay with $fuzzer $artifacts/$name-<crash file>"
fi
exit "$exec_status"
