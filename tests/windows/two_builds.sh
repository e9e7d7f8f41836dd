# The Linux game and the Windows one under Wine in one folder, as a portable
# zip unpacked beside the Linux game: both reach the leaderboard, then the
# Linux copy is held inside its save (its rename delayed a few seconds, the
# lock taken and the new table written) while the Windows copy saves. The
# Windows copy waits for the lock (or is refused and saves on the next
# Enter), so it merges into the table the Linux copy saved: both records
# stay. The two windows stand side by side on one X server.
#   two_builds.sh <mugsley.exe> <xwin> <media folder>  (the Linux game beside xwin's tree)
source "$(dirname "$0")/wine_game.sh" "$@"
LINUX_GAME=$(realpath "$(dirname "$XWIN")/../../mugsley")
[ -x "$LINUX_GAME" ] || fail "no Linux game at $LINUX_GAME"
command -v strace >/dev/null || fail "strace is missing (tools/setup.sh installs it)"
XVFB_SCREEN=1800x700x24
start_x
cp -r "$MEDIA" "$SCRATCH/media"
printf '50 Zed         \n' > "$SCRATCH/classifica.txt"

declare -A COPY_PID COPY_WID
stop_copies() {
  local c
  for c in "${!COPY_PID[@]}"; do kill -9 "${COPY_PID[$c]}" 2>/dev/null; done
}
trap 'stop_copies; wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup' EXIT
on_failure() {
  log "--- classifica.txt"
  tr -d '\r' < "$SCRATCH/classifica.txt" 2>/dev/null | head -n3
  local c
  for c in Lin Win; do
    log "--- standard error of $c"
    grep -v '^ALSA' "$SCRATCH/stderr-$c.txt" 2>/dev/null
  done
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]; }
use_copy() {
  GAME_PID=${COPY_PID[$1]} WID=${COPY_WID[$1]}
  "$XWIN" focus "$WID"
  wait_until "copy $1's window never took the focus" focused
}
other_window() {
  WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | grep -vx "${COPY_WID[Lin]:-none}" | head -n1)
  [ -n "$WID" ]
}
start_copy() {  # name x command...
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
has_row() { head -n2 "$SCRATCH/classifica.txt" 2>/dev/null | tr -d '\r' | grep -Eq "^[0-9]+ $1 {9}$"; }
in_its_save() { [ -n "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt.tmp*')" ]; }

# The Linux copy's every rename waits three seconds before it is made: its
# save holds the lock that long, with the new table written beside the old.
DELAY=rename,renameat,renameat2
start_copy Lin 0 env MUGSLEY_TEST_POINTS=300 strace -f -qq -o "$SCRATCH/strace.txt" -e trace=$DELAY \
  -e inject=$DELAY:delay_enter=3000000 "$LINUX_GAME"
key space
serve_until_game_over
start_copy Win 900 env MUGSLEY_TEST_POINTS=400 "$WINE_RUN" "$GAME"
key space
serve_until_game_over

use_copy Lin
key l i n Return
wait_until "the Linux copy never came to its rename" in_its_save
use_copy Win
key w i n Return
wait_until "the Linux copy did not save its record" has_row Lin
# Refused while the Linux copy held the lock: the card says so; Enter again.
if grep -q "another copy of the game keeps it" "$SCRATCH/stderr-Win.txt"; then key Return; fi
wait_until "the Windows copy's record is not in the table (never saved, or saved over by the Linux copy)" has_row Win
has_row Lin || fail "the Windows copy's save threw away the Linux copy's record: $(head -n3 "$SCRATCH/classifica.txt" | tr -d '\r' | tr '\n' '|')"
grep -q '^50 Zed' <(tr -d '\r' < "$SCRATCH/classifica.txt") || fail "the first record is gone"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt.tmp*')" ] || fail "a temporary file was left beside classifica.txt"

for c in Win Lin; do
  use_copy "$c"
  close_game
  unset "COPY_PID[$c]"
done
log "ok: both builds' records are kept: $(head -n3 "$SCRATCH/classifica.txt" | tr -d '\r' | tr '\n' '|')"
