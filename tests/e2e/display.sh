# The window at any size and scale in the real game: the desktop's scale
# (Xft.dpi 144, 150 %) opens it at 1200 by 825; resized through the X server
# the frame fills it between black bars; the size the player left is kept for
# the next start; --scale 2 opens it at 1600 by 1100; paused in full screen
# the picture stands still and nothing but the frame-time figure is drawn.
XVFB_SCREEN=1920x1200x24
XVFB_OPTIONS=-noreset  # the resources stay once xrdb has gone
source "$(dirname "$0")/lib.sh" "$@"
start_x
printf 'Xft.dpi: 144\n' | xrdb -nocpp -merge

geometry() { xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
mean() { "$XWIN" mean "$SCRATCH/$1.ppm" "$2" "$3" "$4" "$5"; }
black() { [ "$(mean "$@")" = "0 0 0" ]; }
resize() {  # WxH, at the top left so it stays on the screen
  xdotool windowmove "$WID" 0 0
  xdotool windowsize "$WID" "${1%x*}" "${1#*x}"
  wait_until "the window never became $1" geometry_is "$1"
}

start_game
geometry_is 1200x825 || fail "at Xft.dpi 144 the window is $(geometry), not 1200x825"
shot opened
black opened 0 0 60 60 && fail "the frame does not reach the top left corner"
black opened 1140 765 60 60 && fail "the frame does not reach the bottom right corner"

# Taller: the 1200 by 825 frame between bars of 37 and 38 rows, the same
# picture as before (below the frame-time figure, which may change).
bars_above() { shot tall && black tall 0 0 1200 37 && black tall 0 862 1200 38 && ! black tall 0 37 1200 825; }
resize 1200x900
wait_until "no black bars above and below the frame" bars_above
[ "$(mean tall 0 97 1200 765)" = "$(mean opened 0 60 1200 765)" ] || fail "the frame between the bars is not the frame as it opened"
# Wider: bars of 150 on either side.
bars_beside() { shot wide && black wide 0 0 150 825 && black wide 1350 0 150 825 && ! black wide 150 0 1200 825; }
resize 1500x825
wait_until "no black bars beside the frame" bars_beside

# Left at 1200 by 900: kept as 800 by 600 at 100 %, and the next start opens there.
resize 1200x900
close_game
grep -qx 'window=800x600' "$SCRATCH/settings.txt" || fail "settings.txt keeps no window=800x600: $(cat "$SCRATCH/settings.txt" 2>&1)"
launch_game "$GAME"
geometry_is 1200x900 || fail "the kept size opened as $(geometry), not 1200x900"

# Full screen, paused: the card, then the picture stands still and the X
# server is asked to draw nothing but the frame-time figure (top right).
key F11
wait_until "F11 did not fill the screen" geometry_is 1920x1200
# The frame fits 1745 by 1200 at x 87; the card's parchment at (250, 225) of
# the frame is at (632, 491) of the screen.
card_shown() { shot "$1" && [ "$(mean "$1" 632 491 8 8)" = "246 231 193" ]; }
key space
paused=
for _ in $(seq 30); do
  key Escape
  for _ in $(seq 5); do card_shown paused_a && paused=1 && break 2; sleep 0.2; done
done
[ -n "$paused" ] || fail "Esc never paused the game in full screen"
read -r drawn x0 y0 x1 y1 < <("$XWIN" damage "$WID" 3)
shot paused_b
expect_same paused_a paused_b 0 80 1920 1120 "the picture stands still while paused"
expect_same paused_a paused_b 0 0 1640 80 "the picture stands still while paused"
if [ "$drawn" -gt 0 ] && { [ "$x0" -lt 1640 ] || [ "$y1" -gt 80 ]; }; then
  fail "paused, $drawn drawings reached $x0,$y0-$x1,$y1: more than the frame-time figure"
fi
log "paused in full screen: $drawn drawings in 3 s, within $x0,$y0-$x1,$y1"
close_game

# --scale over the desktop's, in a fresh folder.
rm -f "$SCRATCH/settings.txt"
launch_game "$GAME" --scale 2
geometry_is 1600x1100 || fail "--scale 2 opened the window at $(geometry), not 1600x1100"
close_game
[ -e "$SCRATCH/settings.txt" ] && fail "an unchanged window wrote settings.txt"
log "ok"
