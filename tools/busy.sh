#!/usr/bin/env bash
# Runs a command beside N CPU-bound processes and stops them when it ends, to
# show the tests hold on a loaded machine. Prints the command's run time and
# the load average; exits with the command's status.
#   tools/busy.sh N command...     e.g. tools/busy.sh 2 make test
set -uo pipefail
count=${1:?usage: tools/busy.sh N command...}
shift
[ $# -gt 0 ] || { echo "usage: tools/busy.sh N command..." >&2; exit 2; }

hogs=()
stop_hogs() {
  [ ${#hogs[@]} -gt 0 ] && kill "${hogs[@]}" 2>/dev/null
  wait "${hogs[@]}" 2>/dev/null
  hogs=()
}
trap stop_hogs EXIT
for _ in $(seq "$count"); do
  # A shell loop that never sleeps: one core's worth of work.
  bash -c 'while :; do :; done' &
  hogs+=($!)
done

echo "busy: ${#hogs[@]} CPU-bound processes (${hogs[*]}); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
"$@"
status=$?
echo "busy: '$*' took $(($(date +%s) - start)) s with status $status; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
stop_hogs
exit "$status"
