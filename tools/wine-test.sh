#!/bin/bash
# Runs the Windows build's tests under Wine, in a throw-away prefix made once
# for the whole run, where "Times New Roman" is Liberation Serif.
#   wine-test.sh BUILD_DIR [ctest arguments]
set -u
BUILD=$(realpath "$1")
shift
export WINEDEBUG=-all
# Wine names Unix files through the locale's character set: in a plain C
# locale a folder named in Cyrillic or Chinese cannot be opened at all.
export LC_ALL=C.UTF-8
# No Mono or Gecko: nothing here needs them, and asking for them would wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/mugsley-wine.XXXXXX)
export WINEPREFIX
XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null
  timeout 60 wineserver -w 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "== Wine prefix $WINEPREFIX"
# wineboot returns before the prefix is written; the server ends when it is.
env -u DISPLAY wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
# A program that crashes says where on its standard error, where the test
# shows it, instead of in a dialog nobody closes.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-test.sh: the Wine prefix was not made" >&2; exit 1; }

# Wine's desktop process, which every program that draws or asks the screen
# talks to, wants a display even when nothing shows: the run has one X server
# (the scenarios that watch windows start their own).
source "$(dirname "$0")/xvfb.sh"
start_xvfb "$WINEPREFIX/display" || { echo "wine-test.sh: Xvfb did not start" >&2; exit 1; }

cd "$BUILD" && ctest --output-on-failure "$@"
