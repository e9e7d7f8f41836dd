# Pause, focus, full screen and a gamepad in the real game: Esc freezes the
# picture and resumes with everybody where he stood; losing the focus pauses;
# F11 and Alt+Enter fill the screen with the scaled frame and come back; a pad
# plugged in through SDL's virtual controller starts, serves and changes counter.
source "$(dirname "$0")/lib.sh" "$@"
start_x

# The pause card's parchment shows at (248, 222) of the frame.
card_shown() {
  [ "$("$XWIN" mean "$SCRATCH/$1.ppm" 246 220 6 6)" = "246 231 193" ]
}
# Grabs frames until the card shows (or, with "gone", until it does not).
card_is() {  # name [gone]
  shot "$1"
  if [ "${2:-}" = gone ]; then ! card_shown "$1"; else card_shown "$1"; fi
}
wait_card() {  # name timeout_seconds [gone] what
  local limit
  limit=$(limit_of "$2")
  local WAIT_LIMIT=$limit
  wait_until "$4" card_is "$1" "${3:-}"
}
# Gives the input once the countdown (the shot given) is over, and waits for
# the card: the countdown ignores it and reads input only at each second's
# end, so an input given again while the card is on its way would resume.
pause_when_in_play() {  # countdown_shot name command...
  local countdown=$1 name=$2
  shift 2
  # Above their digit the countdown pictures differ by a few levels, the playfield by far more.
  wait_until "the countdown never ended" region_changed "$countdown" "$name-play" 100 50 600 140 30
  "$@"
  wait_card "$name" 0 "" "$* never paused the game"
}
# SDL may make its window again as it starts drawing: follow the window that
# stays, the same one found twice half a second apart showing the same picture.
settle_window() {
  local last=
  for _ in $(seq 40); do
    WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | tail -n1)
    if [ -n "$WID" ] && [ "$WID" = "$last" ] && "$XWIN" grab "$WID" "$SCRATCH/settle_b.ppm" 2>/dev/null &&
      [ "$(diff_region settle_a settle_b 0 0 800 550)" = 0 ]; then
      break
    fi
    last=$WID
    "$XWIN" grab "$WID" "$SCRATCH/settle_a.ppm" 2>/dev/null
    sleep 0.5
  done
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  sleep 0.3
}
geometry() { xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
wait_geometry() {  # WxH timeout_seconds what
  local limit
  limit=$(limit_of "$2")
  local WAIT_LIMIT=$limit
  wait_until "$3: the window is not $1" geometry_is "$1"
}

start_game
settle_window
shot waiting
key p Escape
sleep 0.3
shot still_waiting
expect_same waiting still_waiting 100 50 600 400 "Esc and P do nothing on the start screen"
card_shown still_waiting && fail "a pause card on the start screen"

shot before_space
key space
wait_changed before_space countdown 100 50 600 400 0 "space shows the countdown"
pause_when_in_play countdown first_pause key Escape
key Escape
wait_card empty 5 gone "Esc did not resume"

# Pause as soon as a customer has come in, far from the tap.
wait_pixels_changed empty before 0 100 300 370 300 "no customer came in"
key Escape
wait_card paused_a 5 "" "Esc did not pause the game in play"
sleep 2
shot paused_b
# Everything but the frame-time figure, which follows the loop's own timing.
expect_same paused_a paused_b 0 0 700 550 "the picture stands still while paused"
expect_same paused_a paused_b 700 40 100 510 "the picture stands still while paused"
# Long enough that even the slowest customer would have reached the tap.
sleep 12
shot still_paused
expect_same paused_a still_paused 0 60 800 490 "nothing moves in fourteen seconds of pause"
key Escape
wait_card resumed 5 gone "Esc did not resume"
expect_same before resumed 200 10 127 35 "nobody reached the tap during the pause: three lives"
wait_pixels_changed resumed moving 0 100 560 370 200 "customers walk on after the pause"

# Full screen on the 1024x768 display: the frame scaled to 1024x704 between
# two black bars of 32 rows.
for way in F11 alt+Return; do
  key "$way"
  wait_geometry 1024x768 10 "$way goes full screen"
  for _ in $(seq 25); do
    shot full
    [ "$("$XWIN" mean "$SCRATCH/full.ppm" 0 0 1024 32)" = "0 0 0" ] &&
      [ "$("$XWIN" mean "$SCRATCH/full.ppm" 0 736 1024 32)" = "0 0 0" ] && break
    sleep 0.2
  done
  [ "$("$XWIN" mean "$SCRATCH/full.ppm" 0 0 1024 32)" = "0 0 0" ] || fail "$way: no black bar above the frame"
  [ "$("$XWIN" mean "$SCRATCH/full.ppm" 0 736 1024 32)" = "0 0 0" ] || fail "$way: no black bar below the frame"
  [ "$("$XWIN" mean "$SCRATCH/full.ppm" 0 33 1024 702)" != "0 0 0" ] || fail "$way: the frame is not drawn"
  key "$way"
  wait_geometry 800x550 10 "$way comes back to the window"
done
close_game

# A gamepad, plugged in while the game runs.
FIFO="$SCRATCH/pad"
mkfifo "$FIFO"
rm -rf "$SCRATCH/media"
MUGSLEY_TEST_GAMEPAD_FIFO="$FIFO" start_game
exec 8> "$FIFO"
settle_window
pad() { printf '%s\n' "$@" >&8; }
pad plug
sleep 0.5
shot pad_waiting
pad "press start" "release start"
wait_changed pad_waiting pad_countdown 100 50 600 400 5 "Start begins the countdown"
# Back pauses once play has begun (during the countdown it does nothing).
pause_when_in_play pad_countdown pad_paused pad "press back" "release back"
pad "press back" "release back"
wait_card pad_playing 5 gone "Back did not resume"
# The D-pad takes the bartender from counter 0 at (626, 100) to counter 1 at (660, 212).
pad "press dpdown" "release dpdown"
wait_changed pad_playing pad_moved 660 212 30 97 5 "the D-pad moves the bartender to counter 1"
expect_changed pad_playing pad_moved 626 100 30 97 "the bartender leaves counter 0"
# A press and its release fed together: a tap shorter than a frame.
pad "press a" "release a"
# The mug crosses the region in half a second: a busy machine's grabs can
# miss it, so what follows it shows the serve too: its flight off the far
# end takes a life icon (whichever is the last one by then), a customer it
# meets on his last beer leaves and scores, one it meets on an earlier beer
# walks on to the tap and takes a life.
mug_seen_or_gone() {
  pixels_changed pad_moved pad_served 400 228 217 35 200 || region_changed pad_moved pad_served 200 10 127 35 ||
    region_changed pad_moved pad_served 10 50 110 25
}
wait_until "A serves no mug along counter 1" mug_seen_or_gone
# Losing the focus pauses; getting it back does not resume.
"$XWIN" unfocus
wait_card unfocused 5 "" "losing the focus did not pause"
xdotool windowfocus "$WID" 2>/dev/null
sleep 1
shot refocused
card_shown refocused || fail "getting the focus back resumed the game"
key Escape
wait_card playing 5 gone "Esc did not resume after the focus came back"
exec 8>&-
close_game
log "ok"
