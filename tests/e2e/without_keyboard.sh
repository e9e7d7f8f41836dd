# A whole game without a keyboard, shared by the Linux scenarios and the
# Windows build's under Wine (source it after lib.sh or wine_game.sh, with the
# game started): with a pad, or with a mouse (xdotool's clicks, as a touch
# screen's taps reach the game too). Each plays from the start card to the
# top scores, names the record, checks the table byte for byte, plays again
# and quits from the pause menu, with nothing but that one input.
#   pad BUTTON_LINE...   how the scenario feeds its pad (the SDL build's FIFO,
#                        the Windows build's test pad)
#   TABLE_LINE_END       how the system ends a saved line ($'\n' or $'\r\n')
TABLE_LINE_END=${TABLE_LINE_END:-$'\n'}

# Each button pressed and let go. The test pad brings one tap a frame, its
# press and release between the same two polls; a pad's button tapped again
# the very next frame may read as held (no hand taps that fast), so a tap of the same button again goes after one of another
# (X, which the game leaves alone): again BUTTON COUNT.
tap() { local b; for b in "$@"; do pad "press $b" "release $b"; done; }
again() { local i; for i in $(seq "$2"); do tap "$1" x; done; }
click() {  # x y, in the frame (the window's client area is the frame)
  xdotool mousemove --window "$WID" "$1" "$2" click 1
}

# One input every 1.5 s until the game is over: each mug flies off the empty
# counter and takes a life.
until_game_over() {  # command...
  local deadline=$((SECONDS + 4 * WAIT_LIMIT)) next=0
  until log_has "reading topscores"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no game over after $((4 * WAIT_LIMIT)) s of serving"
    if [ "$next" -le 0 ]; then
      "$@"
      next=15
    fi
    sleep 0.1
    next=$((next - 1))
  done
  [ -f "$SCRATCH/classifica.txt" ] && fail "the table was written before the name was confirmed"
}

# The letters stand in two strips beside the table, where the bar shows
# otherwise: the table's deep purple inside the key of A.
letters_shown() {
  shot letters
  local r g b
  read -r r g b <<<"$("$XWIN" mean "$SCRATCH/letters.ppm" 6 102 10 10)"
  [ "${r%.*}" -le 80 ] && [ "${g%.*}" -le 60 ] && [ "${b%.*}" -le 90 ]
}
wait_letters_shown() { wait_until "the letters never showed beside the table" letters_shown; }

# The table holds the game's score under the name, then nineteen empty rows,
# exactly as the keyboard's game saves them.
saved_first_row_is() { [[ "$(head -n1 "$SCRATCH/classifica.txt" 2>/dev/null | tr -d '\r')" =~ ^[0-9]+\ $1\ *$ ]]; }
expect_saved_table() {  # name
  on_failure() { log "--- classifica.txt"; head -n3 "$SCRATCH/classifica.txt" 2>&1; }
  wait_until "the name was not saved with $1 on top" saved_first_row_is "$1"
  local score
  score=$(head -n1 "$SCRATCH/classifica.txt" | cut -d' ' -f1)
  cmp -s <(printf "%s %-12s$TABLE_LINE_END" "$score" "$1"; for _ in $(seq 19); do printf "0  $TABLE_LINE_END"; done) \
    "$SCRATCH/classifica.txt" || fail "classifica.txt bytes: $(od -c "$SCRATCH/classifica.txt" | head)"
}

# The pause card's parchment at (246, 220) of the frame.
menu_shown() { shot menu && [ "$("$XWIN" mean "$SCRATCH/menu.ppm" 246 220 6 6)" = "246 231 193" ]; }
# Gives the input once play has begun, and waits for the pause menu. The
# countdown ignores it, and takes a second a digit, before it reads any input:
# an input given again while the menu is on its way would close it again.
#   open_the_pause_menu COUNTDOWN_SHOT command...
open_the_pause_menu() {
  local countdown=$1
  shift
  # Above their digit the countdown pictures differ from each other by a few
  # levels at most, from the playfield by far more.
  wait_until "the countdown never ended" region_changed "$countdown" in_play 100 50 600 140 30
  "$@"
  wait_until "the pause menu never opened" menu_shown
}
expect_quit() {
  wait_until "Quit did not end the game" game_gone
  wait "$GAME_PID"
  local status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game quit with status $status"
}
# The start card gone: new_shot holds a picture of the countdown.
wait_playfield() {  # shot_before new_shot what
  wait_until "$3" region_changed "$1" "$2" 100 50 600 140 30
}

pad_plays_a_game() {
  pad plug
  sleep 0.5
  shot waiting
  tap start
  wait_playfield waiting playing "the playfield never showed after Start"
  until_game_over tap a
  wait_letters_shown
  # An A sent while the last life was going (the game sleeps two seconds
  # then) reaches the name: B erases it.
  again b 2
  # The letters as drawn: B right of A, O the next column right (the right
  # strip's first), and back left to B.
  tap dpright a dpright a dpleft a start
  expect_saved_table Bob
  # "press Start to restart": A plays again where space does. The card then
  # names the pad's buttons: its title and picture are the same.
  tap a
  wait_same waiting again 200 70 400 120 "A brings back the start picture"
  tap start
  wait_playfield again playing_again "the playfield never showed after Start"
  open_the_pause_menu playing_again tap back
  # Quit is the last line, one up from Resume.
  tap dpup a
  expect_quit
}

pointer_plays_a_game() {
  shot waiting
  click 400 300
  wait_playfield waiting playing "the playfield never showed after the click"
  # A click on another counter takes the bartender there: counter 1 at (660, 212).
  click 300 245
  wait_changed playing moved 660 212 30 97 10 "a click on counter 1 takes the bartender there"
  click 300 137
  wait_changed moved back 626 100 30 97 10 "a click on counter 0 takes him back"
  # Clicks on his own counter serve.
  until_game_over click 500 137
  # The first click on the name shows the letters, and types nothing.
  click 400 30
  wait_letters_shown
  # B in the left strip's second column, O first in the right strip, enter last.
  click 75 128
  click 725 128
  click 75 128
  click 775 512
  expect_saved_table Bob
  # The card asks a pointer to tap: its title and picture are the same.
  click 400 300
  wait_same waiting again 200 70 400 120 "a click brings back the start picture"
  click 400 300
  wait_playfield again playing_again "the playfield never showed after the click"
  open_the_pause_menu playing_again click 770 45
  click 400 458
  expect_quit
}

# A record the disk refused (a folder stands where the table goes, taken
# away once the save is refused), with a mouse alone: the click that would
# play again asks first. The question's first line tries the save again,
# which goes through; its second drops the record, nothing is written, and
# the game plays again. A click there once started a new game and the
# record was lost.
#   pointer_keeps_a_refused_record retry|drop
pointer_keeps_a_refused_record() {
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
  if [ "$1" = retry ]; then
    click 400 298
    expect_saved_table B
    # Saved, a click plays again.
    click 400 300
    wait_same waiting again 200 70 400 120 "a click brings back the start picture"
  else
    click 400 338
    wait_same waiting again 200 70 400 120 "dropping the record brings back the start picture"
    click 400 300
    wait_playfield again playing_again "the playfield never showed after the click"
    [ -e "$SCRATCH/classifica.txt" ] && fail "the dropped record was saved: $(head -n1 "$SCRATCH/classifica.txt")"
  fi
}
