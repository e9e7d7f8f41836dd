# Two copies of the Windows program open at once in one folder under Wine:
# both reach the leaderboard, A saves "Aaa", then B saves "Bbb". B's save
# merges its game into the table A saved, so the file keeps both records
# (in Windows text form) and B's leaderboard shows A's too. The two windows
# stand side by side on one X server.
source "$(dirname "$0")/wine_game.sh" "$@"
XVFB_SCREEN=1800x700x24
start_x
cp -r "$MEDIA" "$SCRATCH/media"

# Both copies' processes and windows; use_copy makes lib.sh talk to one.
declare -A COPY_PID COPY_WID
stop_copies() {
  local c
  for c in "${!COPY_PID[@]}"; do kill -9 "${COPY_PID[$c]}" 2>/dev/null; done
}
trap 'stop_copies; wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup' EXIT
source "$(dirname "$0")/../e2e/copies.sh"
# No window manager here: the focus goes as one would give it.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]; }
use_copy() {
  GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
  "$XWIN" focus "$WID"
  wait_until "copy $1's window never took the focus" focused
}
# The window of ours that is not the other copy's.
other_window() {
  WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | grep -vx "${COPY_WID[A]:-none}" | head -n1)
  [ -n "$WID" ]
}
start_copy() {  # name points x
  (cd "$GAME_DIR" && exec env MUGSLEY_TEST_POINTS="$2" "$WINE_RUN" "$GAME" 2> "$SCRATCH/stderr-$1.txt") &
  COPY_PID[$1]=$!
  GAME_PID=${COPY_PID[$1]}
  WAIT_LIMIT=$(limit_of "$LAUNCH_SECONDS") wait_until "no window for copy $1" other_window
  COPY_WID[$1]=$WID
  xdotool windowmove "$WID" "$3" 0
  use_copy "$1"
  wait_drawn
}
table() { tr -d '\r' < "$SCRATCH/classifica.txt" 2>/dev/null; }

both_copies_save
[ "$(grep -c $'\r$' "$SCRATCH/classifica.txt")" -eq 20 ] || fail "not every line ends in CR LF"
close_copies
