# Watching with a mouse alone, once a game is in the top scores: from its
# marked row and from the start card's menu, at 4x, and left
# (tests/e2e/watch_ways.sh).
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/watch_ways.sh"
on_cleanup() { [ -n "${WATCH_SHOTS:-}" ] && cp "$SCRATCH"/*.ppm "$WATCH_SHOTS"/ 2>/dev/null; true; }
start_x
start_game
play_a_recorded_record
watch_with_a_mouse
close_game
log "ok: a top score watched with the mouse from the table and the start card, at 4x, and left"
