#!/usr/bin/env bash
# The display comparison: one Xvfb per screen size, in which a bare SDL window
# of the game's size presenting a full fill 60 times a second is measured,
# then the real frame loop (bench/display_rate) in the window and in full
# screen, on the start screen, in play (as in the first bar, and busy: up to
# forty customers walking), paused and on the leaderboard. Each
# line gives the frames and presents a second and the CPU time a second of
# wall time of the game and of the X server; the ratios are the goals'.
#   tools/display_bench.sh BUILD_DIR [SECONDS] [SIZES...]
# With DISPLAY_BENCH_REALTIME=1 (as root) the game, the bare window and the X
# server run at the lowest real-time priority, so a busy machine disturbs the
# figures less. Not by default: on a quiet virtual machine it makes one run in
# three or four cost several times the CPU, the game's and the X server's alike.
set -uo pipefail
build=${1:?usage: tools/display_bench.sh BUILD_DIR [SECONDS] [SIZES...]}
seconds=${2:-6}
shift $(($# >= 2 ? 2 : 1))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x800 1920x1080 3840x2160)
rate=$build/bench/display_rate
bare=$build/bench/bare_window
[ -x "$rate" ] && [ -x "$bare" ] || { echo "display_bench: build bench/display_rate and bench/bare_window first" >&2; exit 1; }

work=$(mktemp -d /tmp/mugsley-display-bench.XXXXXX)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

realtime() { [ "${DISPLAY_BENCH_REALTIME:-0}" = 1 ] && chrt --rr 1 true 2>/dev/null; }
raise() { if realtime; then chrt --rr -a -p 1 "$1" >/dev/null 2>&1 || true; fi; }
raised() { if realtime; then chrt --rr 1 "$@"; else "$@"; fi; }
ticks=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

source "$(dirname "$0")/headless.sh"
start_x() {  # WxH
  start_xvfb "$work/display" "${1}x24" || { echo "display_bench: Xvfb did not start" >&2; exit 1; }
  raise "$XVFB_PID"
}
stop_x() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  rm -f "$work/display"
}

# The bare window's CPU and the X server's over the same seconds: $bare_ms, $bare_x.
measure_bare() {
  if realtime; then chrt --rr 1 "$bare" $((seconds + 3)) & else "$bare" $((seconds + 3)) & fi
  local pid=$! c0 c1 x0 x1 t0 t1
  for _ in $(seq 100); do xdotool search --name '^bare window$' >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
  c0=$(cpu_of "$pid"); x0=$(cpu_of "$XVFB_PID"); t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_of "$pid"); x1=$(cpu_of "$XVFB_PID"); t1=$(date +%s%N)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  bare_ms=$(awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN { printf "%.2f", c * 1000 / hz / (ns / 1e9) }')
  bare_x=$(awk -v c="$((x1 - x0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN { printf "%.2f", c * 1000 / hz / (ns / 1e9) }')
}

echo "== display: CPU ms a second of wall time of the game and of the X server, frames and presents a second"
echo "   ($seconds s each, load $(cut -d' ' -f1 /proc/loadavg) at the start; goals: idle screens at most 0.03 of the"
echo "   bare window's CPU, play in the window at most 0.15, full screen play at most 2x the window's game + X)"
for size in "${sizes[@]}"; do
  start_x "$size"
  measure_bare
  echo "-- screen $size: bare 800x550 window, full fill at 60 Hz: game $bare_ms ms/s, X $bare_x ms/s"
  declare -A game=() xs=()
  for place in window full; do
    for mode in screen play busy paused board; do
      line=$(raised "$rate" "$seconds" "$mode" "$place" "$XVFB_PID" 2>/dev/null | tail -n1)
      [ -n "$line" ] || { echo "   $mode $place: the frame loop did not run"; continue; }
      g=$(sed -n 's/.*game *\([0-9.]*\) ms.*/\1/p' <<< "$line")
      x=$(sed -n 's/.*X *\([0-9.]*\) ms.*/\1/p' <<< "$line")
      game[$mode.$place]=$g
      xs[$mode.$place]=$x
      ratio=$(awk -v g="$g" -v b="$bare_ms" 'BEGIN { printf "%.3f", (b > 0 ? g / b : 0) }')
      echo "   $line  ratio $ratio"
    done
  done
  for mode in play busy; do
    awk -v m="$mode" -v fg="${game[$mode.full]:-0}" -v fx="${xs[$mode.full]:-0}" -v wg="${game[$mode.window]:-0}" -v wx="${xs[$mode.window]:-0}" \
      'BEGIN { w = wg + wx; printf "   %s, full screen against the window (game + X): %.2f / %.2f = %.2fx\n", m, fg + fx, w, (w > 0 ? (fg + fx) / w : 0) }'
  done
  stop_x
done
