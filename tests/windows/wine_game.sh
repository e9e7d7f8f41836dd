# Shared by the Windows scenarios: lib.sh's X server, keys and frames, with
# the real mugsley.exe started under Wine in the test run's prefix.
# Usage from a scenario: source wine_game.sh "$@"  (mugsley.exe, xwin helper, media folder)
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$@"
WINE_RUN=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-run.sh")
# Wine's first start in a prefix takes a while.
LAUNCH_SECONDS=60
# Wine keeps its server, and the desktop process bound to the display of the
# test before, a few seconds after the last program: a game started in that
# moment may wait on a desktop whose display is gone. Each scenario starts on
# a server of its own, and everything it left running in the prefix goes
# with it, before its X server does.
timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
trap 'stop_wine; cleanup' EXIT

# What a failed scenario shows besides the game's own output.
on_failure() {
  [ -n "${DISPLAY:-}" ] || return 0
  log "--- windows on the display"
  xdotool search --name . 2>/dev/null | while read -r w; do
    printf '%s %s\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
  done | head -n 20
  log "--- Windows programs running in the prefix"
  local pid
  for pid in $(pgrep -f '[.]exe'); do
    tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      ps -o pid=,etime=,args= -p "$pid"
  done | head -n 20
}

start_windows_game() {
  cp -r "$MEDIA" "$SCRATCH/media"
  launch_game "$WINE_RUN" "$GAME"
  wait_drawn
}

# Under Wine the window shows before its first frame: wait for the frame.
drawn() {
  local r g b
  shot first
  read -r r g b < <("$XWIN" mean "$SCRATCH/first.ppm" 0 0 800 550)
  [ "$r $g $b" != "255 255 255" ] && [ "$r $g $b" != "0 0 0" ]
}
wait_drawn() {
  local limit
  limit=$(limit_of "$LAUNCH_SECONDS")
  local WAIT_LIMIT=$limit
  wait_until "the window never showed a frame" drawn
}

# For scenarios with two copies of the game on one X server: each copy's
# process and window by its name. open_copy starts one and waits for its
# first frame, its window moved to x; use_copy makes lib.sh talk to one;
# stop_copies ends them all (for the scenario's trap). No window manager
# here: the focus goes as one would give it.
declare -A COPY_PID COPY_WID
stop_copies() {
  local c
  for c in "${!COPY_PID[@]}"; do kill -9 "${COPY_PID[$c]}" 2>/dev/null; done
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]; }
use_copy() {
  GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
  "$XWIN" focus "$WID"
  wait_until "copy $1's window never took the focus" focused
}
# The window of ours that is none of the copies' so far, once it shows (one
# of the name not yet mapped takes no focus).
other_window() {
  local known
  known=$(printf '%s\n' none "${COPY_WID[@]}")
  WID=$(xdotool search --onlyvisible --name '^Mugsley by Vellacourt$' 2>/dev/null | grep -vxF "$known" | head -n1)
  [ -n "$WID" ]
}
open_copy() {  # name x command...
  local name=$1 x=$2
  shift 2
  (cd "$GAME_DIR" && exec "$@" 2> "$SCRATCH/stderr-$name.txt") &
  COPY_PID[$name]=$!
  GAME_PID=${COPY_PID[$name]}
  WAIT_LIMIT=$(limit_of "$LAUNCH_SECONDS") wait_until "no window for copy $name" other_window
  COPY_WID[$name]=$WID
  xdotool windowmove "$WID" "$x" 0
  use_copy "$name"
  wait_drawn
}

# Waits for a file to appear, for a step whose moment is the game's.
wait_file() {  # path timeout_seconds what
  local limit
  limit=$(limit_of "$2")
  local WAIT_LIMIT=$limit
  wait_until "$3" test -e "$1"
}
