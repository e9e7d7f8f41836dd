#!/bin/bash
# The real frame loop of both builds in one Xvfb: the Linux one over our SDL
# layers, the Windows one over Wine's Win32 and GDI+ (a throw-away prefix).
# Prints iterations a second and CPU time per frame (user + system of the
# game's own process; Wine's server process is not counted).
#   tools/bench-windows.sh LINUX_LOOP_RATE WINDOWS_LOOP_RATE.EXE [SECONDS]
set -u
LINUX=$(realpath "$1")
WINDOWS=$(realpath "$2")
SECONDS_EACH=${3:-12}
source "$(dirname "$0")/headless.sh"
export WINEPREFIX=$(mktemp -d /tmp/mugsley-wine-bench.XXXXXX)
work=$(mktemp -d /tmp/mugsley-bench.XXXXXX)
XVFB_PID=
cleanup() {
  stop_wine
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT

start_xvfb "$work/display" || { echo "bench-windows: Xvfb did not start" >&2; exit 1; }
make_wine_prefix "$WINEPREFIX" || { echo "bench-windows: the Wine prefix was not made" >&2; exit 1; }

# measure NAME MODE COMMAND...: one run, its line and its CPU per frame.
measure() {
  local name=$1 mode=$2
  shift 2
  /usr/bin/time -f '%U %S' -o "$work/cpu" "$@" "$SECONDS_EACH" "$mode" > "$work/out" 2>/dev/null
  local line iterations cpu
  line=$(tr -d '\r' < "$work/out" | tail -n1)
  iterations=$(awk '{print $2}' <<< "$line")
  cpu=$(awk '{print $1 + $2}' "$work/cpu")
  printf '%-8s %s | CPU %.2f ms a frame\n' "$name" "$line" "$(awk -v c="$cpu" -v n="${iterations:-0}" 'BEGIN { print (n > 0 ? 1000 * c / n : 0) }')"
}

echo "== frame loop in Xvfb, ${SECONDS_EACH} s each: Linux (SDL) against Windows (Wine)"
for mode in screen play; do
  SDL_VIDEODRIVER=x11 measure linux "$mode" "$LINUX"
  measure windows "$mode" wine "$WINDOWS"
done
