# Keys the player chooses: the Controls card binds S to serve, which works at
# once (space no longer starts) and shows on the start card; it is kept in
# controls.txt, and after a restart over a damaged settings.txt it still
# serves, and the settings' good lines are kept; Esc and the pause menu quit.
source "$(dirname "$0")/lib.sh" "$@"
source "$(dirname "$0")/without_keyboard.sh"
start_x
start_game

shot waiting
# The Controls card: its parchment where the start card's title is.
controls_shown() { shot controls && [ "$("$XWIN" mean "$SCRATCH/controls.ppm" 130 40 20 20)" = "246 231 193" ]; }
key c
wait_until "C did not open the Controls card" controls_shown
# Serve is the third line: Enter waits for its new key.
key Down Down Return s Escape
wait_until "Esc did not leave the Controls card" region_same waiting left 130 40 20 20
# The ribbon says S now; the card's title stays.
wait_changed waiting press_s 300 388 200 38 10 "the start card does not name the new key"
expect_same waiting press_s 200 70 400 120 "the start card's title"
# Space starts nothing any more: C still opens the card afterwards.
key space c
wait_until "space started the game although S serves now" controls_shown
key Escape
wait_until "Esc did not leave the Controls card" region_same press_s left_again 130 40 20 20
close_game
[ "$(cat "$SCRATCH/controls.txt")" = "key.serve=S" ] || fail "controls.txt holds '$(cat "$SCRATCH/controls.txt")'"

# A damaged line among the settings costs that line only.
printf 'sound=off\nwindow=100000x100000\n' > "$SCRATCH/settings.txt"
launch_game "$GAME"
grep -q "settings.txt line 2" "$SCRATCH/stderr.txt" || fail "the damaged line was not said: $(cat "$SCRATCH/stderr.txt")"
shot again
key s
wait_until "S did not start the game after the restart" region_changed again playing 100 50 600 140 30
# Esc opens the pause menu on Resume; Quit is one up.
open_the_pause_menu playing key Escape
key Up Return
expect_quit
grep -qx 'sound=off' "$SCRATCH/settings.txt" || fail "the sound setting was lost: $(cat "$SCRATCH/settings.txt")"
[ "$(cat "$SCRATCH/controls.txt")" = "key.serve=S" ] || fail "controls.txt changed: '$(cat "$SCRATCH/controls.txt")'"
log "ok: S serves, kept over a restart and a damaged settings.txt"
