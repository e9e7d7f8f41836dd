# Watching as a player asks for it, shared by the Linux scenarios and the
# Windows build's under Wine (source it after lib.sh or wine_game.sh, the
# game started and a record of Bob's saved: ROW its replay, SCORE its score).
#   VERIFY_WITH  the command line of the game's --verify (an array)

# With a mouse alone, from the settled top scores: a mark before each row
# that has a replay (only once the mouse is used), a click on the row
# watches it, a click on the replay holds it with its card, whose lines
# choose 4x and leave; and from the start card, the menu button and the
# menu's Watch line. No file changes. Ends on the start card.
watch_with_a_mouse() {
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
}

# From the start card: a game played, paused, a top score's game watched
# from the pause menu's Watch line and the paused game back exactly as it
# was; then played on to its game over and saved as Cy's, its replay (a
# pause with a watched game in it) plays back with --verify to the score the
# table holds, and the watched row's replay is as it was. Closes the game.
watch_from_the_pause() {
  local deadline next before row score out
  before=$(cd "$SCRATCH" && md5sum "$ROW")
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
  out=$(cd "$SCRATCH" && "${VERIFY_WITH[@]}" --verify "$row" 2>&1 | tr -d '\r'; exit "${PIPESTATUS[0]}") ||
    fail "--verify of the game paused and watched over: $out"
  grep -qx "final score $score, level [0-9]*" <<<"$out" || fail "--verify does not say the table's score $score: $out"
  [ "$(cd "$SCRATCH" && md5sum "$ROW")" = "$before" ] || fail "watching changed the watched row's replay"
}
