# Shared by the end-to-end scenarios: an Xvfb server of our own, the real game
# started from a scratch folder holding media/, keys through xdotool, frames
# grabbed from the window.
# Usage from a scenario: source lib.sh "$@"  (game binary, xwin helper, media folder)
set -u
GAME=$(realpath "$1")
XWIN=$(realpath "$2")
MEDIA=$(realpath "$3")
SCRATCH=$(mktemp -d /tmp/mugsley-e2e.XXXXXX)
XVFB_PID=
GAME_PID=
WID=

log() { printf '%s\n' "$*"; }
fail() {
  log "FAIL: $*"
  [ -f "$SCRATCH/cout.txt" ] && { log "--- cout.txt"; cat "$SCRATCH/cout.txt"; }
  [ -f "$SCRATCH/stderr.txt" ] && { log "--- stderr"; cat "$SCRATCH/stderr.txt"; }
  exit 1
}
cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

start_x() {
  exec 7> "$SCRATCH/display"
  Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 7>&-
  for _ in $(seq 100); do
    [ -s "$SCRATCH/display" ] && break
    sleep 0.1
  done
  [ -s "$SCRATCH/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$SCRATCH/display")"
}

# Runs a command (the game, or the game wrapped in something) from the
# scratch folder and waits for its window.
launch_game() {
  (cd "$SCRATCH" && exec "$@" 2> "$SCRATCH/stderr.txt") &
  GAME_PID=$!
  for _ in $(seq $((${LAUNCH_SECONDS:-10} * 10))); do
    WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | head -n1)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no window titled 'Mugsley by Vellacourt'"
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  sleep 0.5
}

# Starts the game in the scratch folder, with a copy of media/.
start_game() {
  cp -r "$MEDIA" "$SCRATCH/media"
  launch_game "$GAME"
}

# Every mug served on counter 0 flies off its far end in about 1.4 s and costs
# a life; keep serving until the leaderboard reads the top scores.
serve_until_game_over() {
  for _ in $(seq 40); do
    log_lines | grep -qx "reading topscores" && break
    key space
    sleep 1.5
  done
  wait_log "reading topscores" 5
}

key() { xdotool key --delay 40 "$@"; }
shot() { "$XWIN" grab "$WID" "$SCRATCH/$1.ppm" || fail "cannot grab the window"; }
# Mean absolute difference of a region between two shots, as an integer.
diff_region() { "$XWIN" diff "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "$3" "$4" "$5" "$6" | cut -d. -f1; }
expect_changed() {  # name_a name_b x y w h what
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-0}" -ge 8 ] || fail "$7: region $3,$4 ${5}x$6 did not change (difference $d)"
}
# For a small sprite in a wide region: enough pixels plainly changed.
expect_pixels_changed() {  # name_a name_b x y w h min_pixels what
  local n
  n=$("$XWIN" changed "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "$3" "$4" "$5" "$6")
  [ "${n:-0}" -ge "$7" ] || fail "$8: only ${n:-0} pixels of region $3,$4 ${5}x$6 changed"
}
expect_same() {
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-99}" -le 2 ] || fail "$7: region $3,$4 ${5}x$6 changed (difference $d)"
}
# Grabs frames until a region differs from an earlier shot, for changes whose
# moment depends on the game's own timing.
wait_changed() {  # name_a new_name x y w h timeout_seconds what
  local d
  for _ in $(seq $(($7 * 5))); do
    shot "$2"
    d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
    [ "${d:-0}" -ge 8 ] && return 0
    sleep 0.2
  done
  fail "$8: region $3,$4 ${5}x$6 did not change within $7 s"
}
# The game's log without line-break styles: CR LF from the Windows build.
log_lines() { tr -d '\r' < "$SCRATCH/cout.txt" 2>/dev/null; }
wait_log() {  # text timeout_seconds
  for _ in $(seq $(($2 * 10))); do
    log_lines | grep -qx "$1" && return 0
    sleep 0.1
  done
  fail "cout.txt never got the line '$1'"
}

# Closes the window as a window manager would and expects a clean exit 0.
close_game() {
  "$XWIN" close "$WID"
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running 10 s after its window was closed"
  wait "$GAME_PID"
  local status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}
