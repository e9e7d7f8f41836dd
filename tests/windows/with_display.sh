#!/bin/bash
# Runs a Windows program under Wine in an Xvfb server of its own, for tests
# whose windows and message boxes need a display.
#   with_display.sh PROGRAM.exe [arguments]
set -u
tools=$(dirname "$0")/../../tools
source "$tools/headless.sh"
dir=$(mktemp -d /tmp/mugsley-display.XXXXXX)
XVFB_PID=
# Wine's server and desktop process outlive the program by a few seconds,
# bound to this display: they go before it does, or the next test's program
# may meet a desktop whose display is gone.
trap 'timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
      [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
start_xvfb "$dir/display" || { echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
"$tools/wine-run.sh" "$@"
