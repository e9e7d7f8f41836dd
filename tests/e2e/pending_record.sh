# A record the disk refused, with a mouse alone, tried again once the table
# can be written (tests/e2e/without_keyboard.sh tells the story).
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/without_keyboard.sh"
start_x
mkdir "$SCRATCH/classifica.txt"
start_game
pointer_keeps_a_refused_record retry
close_game
log "ok: a refused record waited for the player, and a click saved it once it could be"
