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

first_mug_lost 0 617
expect_same playing lost 250 10 27 35 "the second life icon stays"

close_game
[ "$(cat "$SCRATCH/cout.txt")" = "LOG FILE FOR SUDSER GAME" ] || fail "cout.txt holds more than the first line"
log "ok"
