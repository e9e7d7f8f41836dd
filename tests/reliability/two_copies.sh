# Two copies of the game open at once in one folder, as a player who starts
# it twice: both reach the leaderboard, A saves "Aaa", then B saves "Bbb".
# B's save merges its game into the table A saved, so the file keeps both
# records and B's leaderboard shows A's too. Each copy has an X server of
# its own; they share the folder, its classifica.txt and its cout.txt.
#   two_copies.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"
cp -r "$MEDIA" "$SCRATCH/media"

# Each copy's X server, process and window; use_copy makes lib.sh talk to one.
declare -A COPY_DISPLAY COPY_XVFB COPY_PID COPY_WID
# Every copy stopped before lib.sh's cleanup waits for what it started.
stop_copies() {
  local c
  for c in "${!COPY_PID[@]}"; do kill -9 "${COPY_PID[$c]}" 2>/dev/null; done
  for c in "${!COPY_XVFB[@]}"; do kill "${COPY_XVFB[$c]}" 2>/dev/null; done
}
trap 'stop_copies; cleanup' EXIT
source "$(dirname "$0")/../e2e/copies.sh"
start_copy() {  # name points (each copy has a screen of its own: no place to move to)
  start_x
  launch_game env MUGSLEY_TEST_POINTS="$2" "$GAME"
  mv "$SCRATCH/stderr.txt" "$SCRATCH/stderr-$1.txt"
  COPY_DISPLAY[$1]=$DISPLAY COPY_XVFB[$1]=$XVFB_PID COPY_PID[$1]=$GAME_PID COPY_WID[$1]=$WID
}
use_copy() {
  export DISPLAY=${COPY_DISPLAY[$1]}
  XVFB_PID=${COPY_XVFB[$1]} GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
}
table() { cat "$SCRATCH/classifica.txt" 2>/dev/null; }

both_copies_save
sort -rn -k1,1 -c "$SCRATCH/classifica.txt" 2>/dev/null || fail "the rows are not best first"
[ "$(sed -n '3,20p' "$SCRATCH/classifica.txt" | sort -u)" = "0  " ] || fail "rows 3 to 20 are not empty"
close_copies
