# A game paused, a top score's game watched from the pause menu's Watch
# line, and the paused game back exactly as it was; then played on to its
# game over and saved, its replay (a pause with a watched game in it) plays
# back with --verify to the score the table holds, and the watched row's
# replay is as it was.
source "$(dirname "$0")/lib.sh" "$@"
on_cleanup() { [ -n "${WATCH_SHOTS:-}" ] && cp "$SCRATCH"/*.ppm "$WATCH_SHOTS"/ 2>/dev/null; true; }
start_x
start_game

play_a_recorded_record
before=$(cd "$SCRATCH" && md5sum "$ROW")
key space
start_playing
# The pause menu: its parchment at (246, 220), over the dimmed game.
menu_shown() { shot menu && [ "$("$XWIN" mean "$SCRATCH/menu.ppm" 246 220 6 6)" = "246 231 193" ]; }
key Escape
wait_until "Esc does not open the pause menu" menu_shown
wait_until "the pause menu does not settle" region_same menu paused_at_first 0 0 800 550
# Watch stands just above Quit, the last line: up twice from Resume.
key Up Up
wait_changed paused_at_first paused 250 238 300 240 4 "Up does not move the pause menu's mark"
wait_until "the pause menu does not settle" region_same paused paused_still 0 0 800 550
key Return
mark_shows() {
  shot watch
  local r g
  read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/watch.ppm" 620 30 160 20)"
  [ "${r%.*}" -ge 190 ] && [ "${g%.*}" -ge 170 ] && [ "$(diff_region paused watch 0 0 800 550)" -ge 4 ]
}
wait_until "the pause menu's Watch line does not show the replay's mark" mark_shows
shot at1x
wait_changed at1x at1x_later 0 60 800 420 60 "the watched game does not move"
key Escape
wait_same paused back 0 0 800 550 "Esc does not bring back the paused game as it was"
kill -0 "$GAME_PID" 2>/dev/null || fail "leaving the replay ended the game"
# Played on: Esc resumes, the game goes on to its game over.
key Escape
wait_until "the paused game does not play on" region_changed paused playing_on 0 0 800 550 30
games_over() { [ "$(log_lines | grep -cx 'reading topscores')" -ge 2 ]; }
deadline=$((SECONDS + 4 * WAIT_LIMIT)) next=0
until games_over; do
  [ "$SECONDS" -lt "$deadline" ] || fail "no second game over after $((4 * WAIT_LIMIT)) s of serving"
  if [ "$next" -le 0 ]; then key space; next=15; fi
  sleep 0.1
  next=$((next - 1))
done
key c y Return
cy_row() { ls "$SCRATCH"/replays/*-Cy.rpl > /dev/null 2>&1; }
wait_until "no replay of the second game's row" cy_row
row=$(cd "$SCRATCH" && ls replays/*-Cy.rpl)
score=$((10#$(basename "$row" | cut -c1-5)))
grep -q "^$score Cy " "$SCRATCH/classifica.txt" || fail "the table has no row of $score for Cy: $(head -n3 "$SCRATCH/classifica.txt")"
close_game
out=$("$GAME" --verify "$SCRATCH/$row" 2>&1) || fail "--verify of the game paused and watched over: $out"
grep -qx "final score $score, level 1" <<<"$out" || fail "--verify does not say the table's score $score: $out"
[ "$(cd "$SCRATCH" && md5sum "$ROW")" = "$before" ] || fail "watching changed the watched row's replay"
log "ok: a record watched from the pause menu, the game back paused as it was, its own replay verified ($score points)"
