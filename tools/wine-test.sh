#!/bin/bash
# Runs the Windows build's tests under Wine, in a throw-away prefix made once
# for the whole run, where "Times New Roman" is Liberation Serif.
#   wine-test.sh BUILD_DIR [ctest arguments]
set -u
BUILD=$(realpath "$1")
shift
source "$(dirname "$0")/headless.sh"
XVFB_PID=
export WINEPREFIX=$(mktemp -d /tmp/mugsley-wine.XXXXXX)
cleanup() {
  stop_wine
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "== Wine prefix $WINEPREFIX"
make_wine_prefix "$WINEPREFIX" || { echo "wine-test.sh: the Wine prefix was not made" >&2; exit 1; }

# Wine's desktop process, which every program that draws or asks the screen
# talks to, wants a display even when nothing shows: the run has one X server
# (the scenarios that watch windows start their own).
start_xvfb "$WINEPREFIX/display" || { echo "wine-test.sh: Xvfb did not start" >&2; exit 1; }

cd "$BUILD" && ctest --output-on-failure "$@"
