# The Windows program on a display of 150 %, as a player meets it under Wine:
# the desktop's scale set to 144 dots per inch, the window opens at 1200 by
# 825 (it says it scales for itself, so the system does not blur it), and
# whatever size the window is given the frame fills it between black bars.
XVFB_SCREEN=1920x1200x24
source "$(dirname "$0")/wine_game.sh" "$@"
start_x
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
# The prefix is the test run's: the next scenario finds 100 % again.
on_cleanup() { wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1; wineserver -w; }
wineserver -w
start_windows_game

geometry() { xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
[ "$(geometry)" = 1200x825 ] || fail "at 150 % the client area is $(geometry), not 1200x825"
mean() { "$XWIN" mean "$SCRATCH/$1.ppm" "$2" "$3" "$4" "$5"; }
black() { [ "$(mean "$@")" = "0 0 0" ]; }
# The frame, scaled by 1.5: its teal level background and status at the top
# left, the start picture in the middle, nothing black.
shot opened
black opened 0 0 1200 825 && fail "nothing drawn at 150 %"
black opened 0 0 60 60 && fail "the frame does not reach the top left corner"
black opened 1140 765 60 60 && fail "the frame does not reach the bottom right corner"

# A window the player drags wider, then taller: the 1200 by 825 frame between bars.
bars_beside() {
  shot wide && black wide 0 0 100 825 && black wide 1300 0 100 825 && ! black wide 100 0 1200 825
}
xdotool windowsize "$WID" 1400 825
wait_until "the window never became 1400x825" geometry_is 1400x825
wait_until "no black bars beside the frame in a wider window" bars_beside
# The same frame at the same size (below the frame-time figure, which may change).
[ "$(mean wide 100 60 1200 765)" = "$(mean opened 0 60 1200 765)" ] ||
  fail "the frame between the bars ($(mean wide 100 60 1200 765)) is not the frame as it opened ($(mean opened 0 60 1200 765))"

bars_above() {
  shot tall && black tall 0 0 1200 87 && black tall 0 912 1200 88 && ! black tall 0 87 1200 825
}
xdotool windowsize "$WID" 1200 1000
wait_until "the window never became 1200x1000" geometry_is 1200x1000
wait_until "no black bars above and below the frame in a taller window" bars_above

# Smaller than the design's window: still the whole frame, scaled down.
shrunk() { shot small && black small 0 0 400 12 && black small 0 287 400 13 && ! black small 0 12 400 275; }
xdotool windowsize "$WID" 400 300
wait_until "the window never became 400x300" geometry_is 400x300
wait_until "the frame does not fill a small window" shrunk

close_game
log "ok: 1200x825 at 150 %, the frame between bars at 1400x825, 1200x1000 and 400x300"
