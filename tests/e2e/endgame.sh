# Past the last bar. The game starts at the sixth bar with its target already
# scored (a start only the tests can ask for: nobody plays an hour here), so
# the level passes at once; space moves on to level 7, which must show the
# sixth bar's picture, bring customers on and play on until the last life.
source "$(dirname "$0")/lib.sh" "$@"
start_x
cp -r "$MEDIA" "$SCRATCH/media"
launch_game env MUGSLEY_TEST_LEVEL=6 MUGSLEY_TEST_POINTS=10000 "$GAME"
wait_log "difficolta: 1.5 clienti: 500" 0

# Outside the start card the bar itself shows: the left edge under the status
# line (the counters of this layout start right of x 170) and the top right.
LEFT="0 100 95 440"
TOP="400 0 320 48"
bar_drawn() {
  shot six
  local r g b
  read -r r g b < <("$XWIN" mean "$SCRATCH/six.ppm" $LEFT)
  [ $((r + g + b)) -gt 30 ]
}
wait_until "the sixth bar's picture never showed" bar_drawn

# The first space starts the countdown, those during it do nothing, and the
# first one once the level has passed moves on.
advanced() {
  log_has "difficolta: 1.6 clienti: 400" && return 0
  key space
  sleep 0.5
  return 1
}
wait_until "space never moved on to level 7" advanced
# Waits for a frame drawn after the advance: the level's digit has changed.
wait_pixels_changed six seven 10 20 120 28 20 "the level text did not turn to 7"
expect_same six seven $LEFT "level 7 shows the sixth bar's picture at the left"
expect_same six seven $TOP "level 7 shows the sixth bar's picture at the top"

# Customers come in at the right, where no level-passed picture would reach.
wait_pixels_changed seven crowd 655 100 145 380 300 "no customer came in at level 7"

# Nobody serves them: each one who reaches the bartender costs a life, and
# the level never passes on its own, so the leaderboard comes.
wait_log "reading topscores" 300
close_game
expected_log=$'LOG FILE FOR SUDSER GAME
difficolta: 1.1 clienti: 900
difficolta: 1.2 clienti: 800
difficolta: 1.3 clienti: 700
difficolta: 1.4 clienti: 600
difficolta: 1.5 clienti: 500
difficolta: 1.6 clienti: 400
reading topscores'
[ "$(cat "$SCRATCH/cout.txt")" = "$expected_log" ] || fail "cout.txt is not the expected lines"
log "ok: level 7 showed the sixth bar and played on to the leaderboard"
