#!/bin/bash
# Runs a Windows program under Wine in an Xvfb server of its own, for tests
# whose windows and message boxes need a display.
#   with_display.sh PROGRAM.exe [arguments]
set -u
dir=$(mktemp -d /tmp/mugsley-display.XXXXXX)
exec 7> "$dir/display"
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 7>&-
# Wine's server and desktop process outlive the program by a few seconds,
# bound to this display: they go before it does, or the next test's program
# may meet a desktop whose display is gone.
trap 'timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
      kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 600); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
"$(dirname "$0")/../../tools/wine-run.sh" "$@"
