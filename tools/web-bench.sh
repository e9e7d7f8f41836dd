#!/bin/bash
# The browser build's figures (make bench-web): download size and each
# engine's CPU a second, thread by thread, in play, paused, on the start
# screen and the saved leaderboard, each without and with a pad, beside
# bare pages measured at the same time (a whole ImageData put every frame,
# an empty requestAnimationFrame loop, a page doing nothing), five
# interleaved rounds, every run and the medians (tests/web/bench.mjs); the
# time to the first frame on a first and an offline second visit, five
# interleaved rounds (tests/web/first_frame.mjs); then the Linux game and
# its X server in Xvfb in play, for comparison.
#   tools/web-bench.sh WEB_ZIP LINUX_GAME XWIN [SECONDS]
# MUGSLEY_BENCH_ENGINES picks the engines (chromium-nogpu chromium-gpu
# firefox webkit); bench.mjs says its other knobs.
set -u
ZIP=$(realpath "$1")
SECONDS_EACH=${4:-10}
here=$(cd "$(dirname "$0")/.." && pwd)

echo "== the browser build, each engine headless"
node "$here/tests/web/bench.mjs" "$ZIP" || exit 1

echo "== the first frame in each engine, five interleaved rounds"
node "$here/tests/web/first_frame.mjs" "$ZIP" 5 || exit 1

echo "== the Linux build in Xvfb, in play for $SECONDS_EACH s"
SCRATCH_NAME=web-bench source "$here/tests/e2e/lib.sh" "$2" "$3"
start_x
start_game
start_playing
# CPU seconds (user + system) of a process, from /proc.
cpu() { awk '{ print ($14 + $15) / 100 }' "/proc/$1/stat"; }
game0=$(cpu "$GAME_PID"); x0=$(cpu "$XVFB_PID"); t0=$(date +%s.%N)
sleep "$SECONDS_EACH"
game1=$(cpu "$GAME_PID"); x1=$(cpu "$XVFB_PID"); t1=$(date +%s.%N)
awk -v g0="$game0" -v g1="$game1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" 'BEGIN {
  t = t1 - t0
  printf "          CPU, ms a second: game %.1f, Xvfb %.1f\n", 1000 * (g1 - g0) / t, 1000 * (x1 - x0) / t
}'
