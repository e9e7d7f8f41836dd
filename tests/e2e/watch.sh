# A game played to the top scores, then watched again from the top scores
# as a player asks for it: W plays the best row's replay with its mark (the
# row's name and score), 4 plays it faster, Esc leaves back to the top
# scores as they were, and no file changed; then the same from the start
# card's menu. WATCH_SHOTS, when set, is a
# folder that keeps the frames grabbed.
source "$(dirname "$0")/lib.sh" "$@"
on_cleanup() { [ -n "${WATCH_SHOTS:-}" ] && cp "$SCRATCH"/*.ppm "$WATCH_SHOTS"/ 2>/dev/null; true; }
start_x
start_game

play_a_recorded_record
score=$SCORE row=$ROW
# The table as the player sees it once the name is saved.
settled() { shot board_a; sleep 0.3; shot board; [ "$(diff_region board_a board 0 0 800 550)" -le 2 ]; }
wait_until "the top scores do not settle" settled
before=$(cd "$SCRATCH" && md5sum classifica.txt cout.txt replays/*)

key w
# The mark: a small parchment card in the top right corner, where the top
# scores show none.
mark_shows() {
  shot watch
  local r g
  read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/watch.ppm" 620 30 160 20)"
  [ "${r%.*}" -ge 190 ] && [ "${g%.*}" -ge 170 ] && [ "$(diff_region board watch 620 30 160 20)" -ge 4 ]
}
wait_until "W on the top scores does not show the replay's mark" mark_shows
# The game as it was played: the bar, not the table, and it moves.
shot at1x
expect_changed board at1x 0 0 800 550 "the watched game looks like the top scores"
wait_changed at1x at1x_later 0 60 800 420 60 "the watched game does not move at 1x"
key 4
mark_at4x() { shot at4x; [ "$(diff_region at1x at4x 740 20 55 40)" -ge 4 ]; }
wait_until "4 does not change the mark's speed" mark_at4x
key Escape
back() { shot after; [ "$(diff_region board after 0 0 800 550)" -le 2 ]; }
wait_until "Esc does not leave the replay for the top scores as they were" back
kill -0 "$GAME_PID" 2>/dev/null || fail "leaving the replay ended the game"
[ "$(cd "$SCRATCH" && md5sum classifica.txt cout.txt replays/*)" = "$before" ] || fail "watching changed a file"
# And the game plays on from there: space starts the next one.
key space
wait_changed after next 0 0 800 550 30 "space does not start a game after watching"
# From the start card's menu: Esc opens it, its last line (Watch) plays the
# best row again, Esc leaves back to the start card as it was.
wait_until "the start card does not settle" region_same next start_card 0 0 800 550
key Escape
wait_changed start_card start_menu 0 0 800 550 30 "Esc does not open the start card's menu"
key Down Down Down Down Return
wait_until "the start card's Watch line does not show the replay's mark" mark_shows
key Escape
wait_same start_card start_again 0 0 800 550 "Esc does not leave the replay for the start card as it was"
[ "$(cd "$SCRATCH" && md5sum classifica.txt replays/*)" = "$(grep -v ' cout.txt$' <<<"$before")" ] ||
  fail "watching from the start card changed a file"
close_game
log "ok: the record of $score points watched from the top scores at 1x and 4x and left"
