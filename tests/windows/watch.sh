# A replay watched in the Windows program: one recorded by this build's
# replay_cross, opened with --replay; the mark shows in the corner, 4 makes
# it 4x, Esc leaves with status 0, and nothing is written beside it.
#   watch.sh mugsley.exe xwin media replay_cross.exe
CROSS=$(realpath "$4")
source "$(dirname "$0")/wine_game.sh" "$1" "$2" "$3"
start_x
cp -r "$MEDIA" "$SCRATCH/media"
(cd "$SCRATCH" && "$WINE_RUN" "$CROSS" record game.rpl 2> "$SCRATCH/record.txt") || fail "no replay recorded: $(cat "$SCRATCH/record.txt")"
launch_game "$WINE_RUN" "$GAME" --replay game.rpl
watch_the_mark_at_1x_then_4x
[ -n "${MUGSLEY_SHOTS:-}" ] && cp "$SCRATCH/at4x.ppm" "$MUGSLEY_SHOTS/windows-replay.ppm"
key Escape
wait_until "Esc did not leave the replay" game_gone
wait "$GAME_PID"
status=$?
GAME_PID=
[ "$status" -eq 0 ] || fail "the watched replay ended with status $status"
for f in cout.txt classifica.txt settings.txt controls.txt replays; do
  [ -e "$SCRATCH/$f" ] && fail "watching wrote $f"
done
log "ok: a replay watched under Wine at 1x and 4x, left with Esc"
