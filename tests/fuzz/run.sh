#!/usr/bin/env bash
# Runs the top-score fuzzer for a while from a copy of the committed seeds, so
# the seeds stay as they are. Crashing inputs land in <build>/artifacts/.
#   tests/fuzz/run.sh <fuzzer binary> <seconds>
set -uo pipefail
FUZZER=$(realpath "$1")
SECONDS_TO_RUN=${2:-60}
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
cp "$HERE"/corpus/* "$work/corpus/"

# A small quarantine and no fill of new blocks: a use after free within one
# input is still caught, and each input costs a fraction of the page faults.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=8:max_malloc_fill_size=0}
TMPDIR=$work/tmp "$FUZZER" -max_total_time="$SECONDS_TO_RUN" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$ARTIFACTS/" "$work/corpus" > "$work/log.txt" 2>&1
status=$?
grep -E '^(stat::|Done |INFO: seed)' "$work/log.txt"
if [ "$status" -ne 0 ]; then
  grep -v '^"' "$work/log.txt" | tail -n 60
  echo "fuzz: FAILED (status $status); the input is in $ARTIFACTS/, replay it with: $FUZZER <file>"
  exit 1
fi
echo "fuzz: ok, no crash in ${SECONDS_TO_RUN} s"
