#!/usr/bin/env bash
# Runs a top-score fuzzer for a while from a copy of the committed seeds, so
# the seeds stay as they are, and says how many inputs it ran and how fast.
# Crashing inputs land in <build>/artifacts/, named after the fuzzer.
#   tests/fuzz/run.sh <fuzzer binary> <seconds> [more libFuzzer flags]
set -uo pipefail
FUZZER=$(realpath "$1")
SECONDS_TO_RUN=${2:-60}
shift 2 || shift $#
NAME=$(basename "$FUZZER")
HERE=$(cd "$(dirname "$0")" && pwd)
ARTIFACTS=$(dirname "$FUZZER")/artifacts
mkdir -p "$ARTIFACTS"

# Every save flushes the file to disk; in memory that costs nothing, so the
# scratch folders go to /dev/shm when there is one.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/mugsley-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
# A fuzzer with seeds of its own (corpus-<name>/) starts from those.
seeds=$HERE/corpus
[ -d "$HERE/corpus-$NAME" ] && seeds=$HERE/corpus-$NAME
cp "$seeds"/* "$work/corpus/"

# A small quarantine and no fill of new blocks: a use after free within one
# input is still caught, and each input costs a fraction of the page faults.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=8:max_malloc_fill_size=0}
started=$(date +%s.%N)
TMPDIR=$work/tmp "$FUZZER" -max_total_time="$SECONDS_TO_RUN" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$ARTIFACTS/$NAME-" "$@" "$work/corpus" > "$work/log.txt" 2>&1
status=$?
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
grep -E '^(stat::|Done |INFO: seed)' "$work/log.txt"
grep -E '^#[0-9]+ +DONE' "$work/log.txt" | tail -n1
if [ "$status" -ne 0 ]; then
  grep -v '^"' "$work/log.txt" | tail -n 60
  echo "fuzz $NAME: FAILED (status $status); the input is in $ARTIFACTS/, replay it with: $FUZZER <file>"
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")
awk -v name="$NAME" -v runs="$runs" -v took="$took" -v corpus="$(find "$work/corpus" -type f | wc -l)" \
  'BEGIN { printf "fuzz %s: ok, no crash in %d inputs, %.0f s (%.0f inputs a second), corpus of %d inputs\n", name, runs, took, runs / took, corpus }'
