# A game paused, a top score's game watched from the pause menu's Watch
# line, the paused game back exactly as it was, played on to a record whose
# replay verifies (tests/e2e/watch_ways.sh).
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/watch_ways.sh"
on_cleanup() { [ -n "${WATCH_SHOTS:-}" ] && cp "$SCRATCH"/*.ppm "$WATCH_SHOTS"/ 2>/dev/null; true; }
VERIFY_WITH=("$GAME")
start_x
start_game
play_a_recorded_record
key space
watch_from_the_pause
log "ok: a record watched from the pause menu, the game back paused as it was, its own replay verified"
