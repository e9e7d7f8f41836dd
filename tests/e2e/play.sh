# A player starts a game, watches the countdown, changes counter, serves a mug
# that flies off and costs a life, then closes the window.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_game

read -r w h < <(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {split($2, g, "x"); print g[1], g[2]}')
[ "$w" = 800 ] && [ "$h" = 550 ] || fail "client area is ${w}x$h, not 800x550"
[ "$(head -n1 "$SCRATCH/cout.txt")" = "LOG FILE FOR SUDSER GAME" ] || fail "first log line"
# Docks and task switchers draw the game's own icon, and group the window
# under the menu entry, whose StartupWMClass is this class.
window_icon_is "$MEDIA/icons/mugsley-64.png" || fail "the window does not carry the game's icon"
[ "$(window_class)" = '"Mugsley", "Mugsley"' ] || fail "the window's class is $(window_class), not Mugsley"

shot waiting
key space
wait_changed waiting three 100 50 600 400 0 "space shows the countdown"
# The digit stands in the middle of the countdown picture.
wait_changed three two 350 200 100 140 0 "the countdown goes on"
# Above their digit the countdown pictures differ by a few levels, the playfield by far more.
wait_until "the playfield shows after the countdown" region_changed three playing 100 50 600 140 30

# Level 1: the bartender stands at (626, 100) on counter 0 and (660, 212) on counter 1.
key Down
wait_changed playing moved 660 212 30 97 0 "the bartender reaches counter 1"
expect_changed playing moved 626 100 30 97 "the bartender leaves counter 0"

# A mug served on counter 1 starts at x 590 and slides left at 400 px/s to 0.
key space
wait_pixels_changed moved served 0 228 617 35 200 "a mug slides along counter 1"
expect_same waiting playing 300 10 27 35 "three life icons"
wait_changed playing lost 300 10 27 35 8 "the mug that flew off takes the third life icon"
expect_same playing lost 250 10 27 35 "the second life icon stays"

close_game
[ "$(cat "$SCRATCH/cout.txt")" = "LOG FILE FOR SUDSER GAME" ] || fail "cout.txt holds more than the first line"
log "ok"
