# Watching with a mouse alone, once a game is in the top scores: a mark
# before each row that has a replay (only once the mouse is used), a click
# on the row watches it, a click on the replay holds it with its card, whose
# lines choose 4x and leave; and from the start card, the menu button and
# the menu's Watch line. No file changes.
source "$(dirname "$0")/lib.sh" "$@"
on_cleanup() { [ -n "${WATCH_SHOTS:-}" ] && cp "$SCRATCH"/*.ppm "$WATCH_SHOTS"/ 2>/dev/null; true; }
start_x
start_game

play_a_recorded_record
settled() { shot board_a; sleep 0.3; shot board; [ "$(diff_region board_a board 0 0 800 550)" -le 2 ]; }
wait_until "the top scores do not settle" settled
before=$(cd "$SCRATCH" && md5sum classifica.txt replays/*)
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
# The best row's mark: a small yellow triangle before its rank.
marked() {
  shot marked
  local r g b
  read -r r g b <<<"$("$XWIN" mean "$SCRATCH/marked.ppm" 150 141 4 4)"
  [ "${r%.*}" -ge 200 ] && [ "${g%.*}" -ge 200 ] && [ "${b%.*}" -le 90 ]
}
marked && fail "a keyboard player's table shows the mark"
xdotool mousemove --window "$WID" 400 400
xdotool mousemove --window "$WID" 420 420
wait_until "the mouse moved does not mark the row that has a replay" marked
# The replay's mark in the top right corner, parchment.
mark_shows() {
  shot watch
  local r g
  read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/watch.ppm" 620 30 160 20)"
  [ "${r%.*}" -ge 190 ] && [ "${g%.*}" -ge 170 ] && [ "$(diff_region marked watch 0 0 800 550)" -ge 4 ]
}
click 300 142
wait_until "a click on the marked row does not watch it" mark_shows
shot at1x
# The card's parchment at (246, 220): the replay held under it.
card_shown() { shot card && [ "$("$XWIN" mean "$SCRATCH/card.ppm" 246 220 6 6)" = "246 231 193" ]; }
click 400 300
wait_until "a click on the replay does not bring up its card" card_shown
cp "$SCRATCH/card.ppm" "$SCRATCH/card_at1x.ppm"
# Its lines: Play on, At 1x, At 2x, At 4x, Leave the replay, 40 pixels each
# from 278; its title names the speed.
click 400 418
played_on() { shot played_on; ! card_shown && [ "$(diff_region card_at1x played_on 240 215 320 300)" -ge 4 ]; }
wait_until "At 4x does not put the card away" played_on
click 400 300
wait_until "a second click does not bring up the card again" card_shown
[ "$(diff_region card_at1x card 428 238 40 30)" -ge 4 ] || fail "the card's title does not say 4x now"
click 400 458
wait_same marked back 0 0 800 550 "Leave does not bring back the top scores as they were"

# Elsewhere on the table a click plays again, as ever: the start card, and
# its menu button for the mouse (top right), whose menu has Watch last.
click 400 520
wait_until "a click beside the rows does not play again" region_changed marked start_card 0 0 800 550 30
wait_until "the start card does not settle" region_same start_card start_card_still 0 0 800 550
click 770 45
wait_until "the menu button does not open the start card's menu" card_shown
click 400 458
wait_until "the start menu's Watch line does not show the replay's mark" mark_shows
click 400 300
wait_until "a click on the replay does not bring up its card" card_shown
click 400 458
wait_same start_card_still start_again 0 0 800 550 "Leave does not bring back the start card as it was"
[ "$(cd "$SCRATCH" && md5sum classifica.txt replays/*)" = "$before" ] || fail "watching changed a file"
close_game
log "ok: a top score watched with the mouse from the table and the start card, at 4x, and left"
