# Eight copies of the Windows program in one folder under Wine saving at
# once while classifica.txt.lock is a folder, or a pipe, and two copies
# while the second lock name is taken too (tests/e2e/lock_in_the_way.sh
# tells the story). The windows share one X server, four to a row.
#   lock_taken.sh <mugsley.exe> <xwin> <media folder> <folder | pipe | both>
source "$(dirname "$0")/wine_game.sh" "$@"
CASE=${4:?folder, pipe or both}
XVFB_SCREEN=3600x1200x24
start_x
cp -r "$MEDIA" "$SCRATCH/media"

trap 'stop_copies; wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup' EXIT
source "$(dirname "$0")/../e2e/lock_in_the_way.sh"
start_copy() {  # name points index
  open_copy "$1" $((900 * ($3 % 4))) env MUGSLEY_TEST_LEVEL=6 MUGSLEY_TEST_POINTS="$2" "$WINE_RUN" "$GAME"
  xdotool windowmove "$WID" $((900 * ($3 % 4))) $((600 * ($3 / 4)))
}
table() { tr -d '\r' < "$SCRATCH/classifica.txt" 2>/dev/null; }

COPIES=8
[ "$CASE" = both ] && COPIES=2
copies_save_at_once "$CASE" "$COPIES"
copies_end_by_case "$CASE" "$COPIES"
