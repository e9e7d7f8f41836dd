# A record the disk refused, with a mouse alone: the click that would play
# again asks first, and the question's first line tries the save again,
# which goes through once the table can be written (a folder stood where the
# table goes). Before, that click started a new game and the record was lost.
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/without_keyboard.sh"
start_x
mkdir "$SCRATCH/classifica.txt"
start_game
shot waiting
click 400 300
wait_playfield waiting playing "the playfield never showed after the click"
until_game_over click 500 137
# The first click on the name shows the letters; then B and enter.
click 400 30
wait_letters_shown
click 75 128
click 775 512
wait_stderr "the previous table is kept" 1 "the refused save was never reported"
rmdir "$SCRATCH/classifica.txt"
# A click anywhere, as a player clicks to play again: the question, not a new game.
click 400 300
wait_until "no question over the record not saved" menu_shown
log_has "difficolta: 1 clienti: 1000" && fail "the click started a new game and dropped the record"
# Its first line: the save again.
click 400 298
expect_saved_table B
# Saved, a click plays again.
click 400 300
wait_same waiting again 200 70 400 120 "a click brings back the start picture"
close_game
log "ok: a refused record waited for the player, and a click saved it once it could be"
