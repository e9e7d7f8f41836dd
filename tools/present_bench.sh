#!/usr/bin/env bash
# CPU time of the real game against a bare SDL window of the same size that
# presents a full fill 60 times a second, all in one Xvfb: the bare window,
# the game on its start screen, then the game in play right after the
# countdown (before the first customer can reach the bartender).
#   tools/present_bench.sh BUILD_DIR [SCREEN_SECONDS] [PLAY_SECONDS]
set -uo pipefail
build=${1:?usage: tools/present_bench.sh BUILD_DIR [SCREEN_SECONDS] [PLAY_SECONDS]}
screen_seconds=${2:-10}
play_seconds=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
# The end-to-end harness: Xvfb, launching the game, keys and waits.
source "$here/tests/e2e/lib.sh" "$build/mugsley" "$build/tests/e2e/xwin" "$here/media"

ticks=$(getconf CLK_TCK)
# CPU time of a process and all its threads, in clock ticks.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Milliseconds of CPU a second of wall time, over the given seconds, of the
# process and of the X server beside it (which copies what the process shows):
# sets $ms and $x_ms.
cpu_per_second() {  # pid seconds
  local c0 c1 x0 x1 t0 t1
  c0=$(cpu_of "$1"); x0=$(cpu_of "$XVFB_PID"); t0=$(date +%s%N)
  sleep "$2"
  c1=$(cpu_of "$1"); x1=$(cpu_of "$XVFB_PID"); t1=$(date +%s%N)
  ms=$(awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN { printf "%.1f", c * 1000 / hz / (ns / 1e9) }')
  x_ms=$(awk -v c="$((x1 - x0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN { printf "%.1f", c * 1000 / hz / (ns / 1e9) }')
}

start_x
"$build/bench/bare_window" 3600 &
bare=$!
bare_shown() { xdotool search --name '^bare window$' >/dev/null 2>&1; }
wait_until "the bare window never showed" bare_shown
sleep 1  # past its start-up
cpu_per_second "$bare" "$screen_seconds"; bare_ms=$ms; bare_x=$x_ms
kill "$bare"
wait "$bare" 2>/dev/null

start_game
sleep 1  # past loading the pictures
cpu_per_second "$GAME_PID" "$screen_seconds"; screen_ms=$ms; screen_x=$x_ms
start_playing
cpu_per_second "$GAME_PID" "$play_seconds"; play_ms=$ms; play_x=$x_ms
close_game

echo "== present path, CPU ms per second of wall time (one Xvfb, load $(cut -d' ' -f1 /proc/loadavg))"
awk -v b="$bare_ms" -v s="$screen_ms" -v p="$play_ms" -v bx="$bare_x" -v sx="$screen_x" -v px="$play_x" 'BEGIN {
  printf "bare window, full fill at 60 Hz  %6.1f                                     X server %6.1f\n", b, bx
  printf "game, start screen               %6.1f   ratio %.3f (goal at most 0.03)  X server %6.1f\n", s, s / b, sx
  printf "game, in play                    %6.1f   ratio %.3f (goal at most 0.15)  X server %6.1f\n", p, p / b, px
}'
