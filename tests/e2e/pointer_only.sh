# A player with a mouse and nothing else: a whole game, a record named and
# saved, the game quit from the pause menu (tests/e2e/without_keyboard.sh).
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/without_keyboard.sh"
start_x
start_game
pointer_plays_a_game
log "ok: a game played, a record named and saved, and the game quit, with a mouse alone"
