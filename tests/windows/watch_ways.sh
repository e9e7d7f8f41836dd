# Watching as a player asks for it, in the Windows program under Wine: a
# record of Bob's played and saved, then watched with a mouse alone from
# its marked row and the start card's menu, then from the pause menu of the
# next game, which comes back paused as it was and whose replay mugsley.exe
# --verify plays to the score the table holds (tests/e2e/watch_ways.sh).
#   watch_ways.sh mugsley.exe xwin media
source "$(dirname "$0")/wine_game.sh" "$@"
source "$(dirname "$0")/../e2e/watch_ways.sh"
VERIFY_WITH=("$WINE_RUN" "$GAME")
start_x
start_windows_game
key space
key Down Down Up
serve_until_game_over
key b o b Return
bob_row() { ls "$SCRATCH"/replays/*-Bob.rpl > /dev/null 2>&1; }
wait_until "no replay of the record's game" bob_row
ROW=$(cd "$SCRATCH" && ls replays/*-Bob.rpl)
watch_with_a_mouse
watch_from_the_pause
log "ok: a record watched under Wine with a mouse from its row and the start card, and from the pause menu"
