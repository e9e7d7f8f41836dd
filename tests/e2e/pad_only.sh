# A player with a gamepad and nothing else (the SDL build's test pad, fed
# through MUGSLEY_TEST_GAMEPAD_FIFO): a whole game, a record named and saved,
# the game quit from the pause menu (tests/e2e/without_keyboard.sh).
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/without_keyboard.sh"
start_x
mkfifo "$SCRATCH/pad"
MUGSLEY_TEST_GAMEPAD_FIFO="$SCRATCH/pad" start_game
exec 8> "$SCRATCH/pad"
pad() { printf '%s\n' "$@" >&8; }
pad_plays_a_game
log "ok: a game played, a record named and saved, and the game quit, with a pad alone"
