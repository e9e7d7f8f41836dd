# Eight copies of the game in one folder saving at once while
# classifica.txt.lock is a folder, or a pipe, and two copies while the second
# lock name is taken too (tests/e2e/lock_in_the_way.sh tells the story).
# Each copy has an X server of its own; they share the folder.
#   lock_taken.sh <game> <xwin> <media folder> <folder | pipe | both>
source "$(dirname "$0")/lib.sh" "$@"
CASE=${4:?folder, pipe or both}
cp -r "$MEDIA" "$SCRATCH/media"

declare -A COPY_DISPLAY COPY_XVFB COPY_PID COPY_WID
stop_copies() {
  local c
  for c in "${!COPY_PID[@]}"; do kill -9 "${COPY_PID[$c]}" 2>/dev/null; done
  for c in "${!COPY_XVFB[@]}"; do kill "${COPY_XVFB[$c]}" 2>/dev/null; done
}
trap 'stop_copies; cleanup' EXIT
source "$(dirname "$0")/lock_in_the_way.sh"
start_copy() {  # name points index
  start_x
  launch_game env MUGSLEY_TEST_LEVEL=6 MUGSLEY_TEST_POINTS="$2" "$GAME"
  mv "$SCRATCH/stderr.txt" "$SCRATCH/stderr-$1.txt"
  COPY_DISPLAY[$1]=$DISPLAY COPY_XVFB[$1]=$XVFB_PID COPY_PID[$1]=$GAME_PID COPY_WID[$1]=$WID
}
use_copy() {
  export DISPLAY=${COPY_DISPLAY[$1]}
  XVFB_PID=${COPY_XVFB[$1]} GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
}
table() { cat "$SCRATCH/classifica.txt" 2>/dev/null; }
# Each copy's Enter from a process of its own, all started at once.
enter_everywhere() {
  local i pids=()
  for ((i = 0; i < $1; ++i)); do
    DISPLAY=${COPY_DISPLAY[${NAMES[$i]}]} xdotool key Return &
    pids+=($!)
  done
  wait "${pids[@]}"
}

COPIES=8
[ "$CASE" = both ] && COPIES=2
copies_save_at_once "$CASE" "$COPIES"
copies_end_by_case "$CASE" "$COPIES"
