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
on_failure() {
  log "--- classifica.txt"
  cat "$SCRATCH/classifica.txt" 2>/dev/null
  local c
  for c in A B; do
    log "--- standard error of $c"
    grep -v '^ALSA' "$SCRATCH/stderr-$c.txt" 2>/dev/null
  done
}
start_copy() {  # name points
  start_x
  launch_game env MUGSLEY_TEST_POINTS="$2" "$GAME"
  mv "$SCRATCH/stderr.txt" "$SCRATCH/stderr-$1.txt"
  COPY_DISPLAY[$1]=$DISPLAY COPY_XVFB[$1]=$XVFB_PID COPY_PID[$1]=$GAME_PID COPY_WID[$1]=$WID
}
use_copy() {
  export DISPLAY=${COPY_DISPLAY[$1]}
  XVFB_PID=${COPY_XVFB[$1]} GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
}
# A saved row of this name (padded to twelve letters) among the first two.
has_row() { head -n2 "$SCRATCH/classifica.txt" 2>/dev/null | grep -Eq "^[0-9]+ $1 {9}$"; }

# A ends its game first; B, started later, reads the table when it ends its
# own, before A has saved. Both start below level 1's target (a mug that
# meets a customer on the way may add a little).
start_copy A 190
key space
serve_until_game_over
start_copy B 100
key space
serve_until_game_over
shot b-before

use_copy A
type_name a a a
wait_until "A did not save its record" has_row Aaa

use_copy B
type_name b b b
wait_until "B did not save its record" has_row Bbb
has_row Aaa || fail "B's save threw away A's record: $(head -n3 "$SCRATCH/classifica.txt" | tr '\n' '|')"
sort -rn -k1,1 -c "$SCRATCH/classifica.txt" 2>/dev/null || fail "the rows are not best first"
[ "$(wc -l < "$SCRATCH/classifica.txt")" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
[ "$(sed -n '3,20p' "$SCRATCH/classifica.txt" | sort -u)" = "0  " ] || fail "rows 3 to 20 are not empty"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt.tmp*')" ] || fail "a temporary file was left beside classifica.txt"
# B's leaderboard shows what it saved: both records, so rank 2 is no longer empty.
wait_pixels_changed b-before b-saved 160 155 300 24 60 "B's leaderboard does not show A's record"
grep -h '^classifica.txt' "$SCRATCH"/stderr-*.txt && fail "a copy complained about the table"

for c in A B; do
  use_copy "$c"
  close_game
  unset "COPY_PID[$c]"
done
log "ok: both copies' records are kept: $(head -n2 "$SCRATCH/classifica.txt" | tr '\n' '|')"
