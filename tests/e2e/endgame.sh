# Past the last bar. The game starts at the sixth bar with its target already
# scored (a start only the tests can ask for: nobody plays an hour here), so
# the level passes at once; space moves on to level 7, which must show the
# sixth bar's picture, bring customers on and play on until the last life.
source "$(dirname "$0")/lib.sh" "$@"
start_x
cp -r "$MEDIA" "$SCRATCH/media"
launch_game env MUGSLEY_TEST_LEVEL=6 MUGSLEY_TEST_POINTS=10000 "$GAME"
wait_log "difficolta: 1.5 clienti: 500" 10

# Outside the start card the bar itself shows: the left edge under the status
# line (the counters of this layout start right of x 170) and the top right.
LEFT="0 100 95 440"
TOP="400 0 320 48"
for _ in $(seq 100); do
  shot six
  read -r r g b < <("$XWIN" mean "$SCRATCH/six.ppm" $LEFT)
  [ $((r + g + b)) -gt 30 ] && break
  sleep 0.1
done

# The first space starts the countdown, those during it do nothing, and the
# first one once the level has passed moves on.
for _ in $(seq 60); do
  grep -qx "difficolta: 1.6 clienti: 400" "$SCRATCH/cout.txt" && break
  key space
  sleep 0.5
done
wait_log "difficolta: 1.6 clienti: 400" 5
# Waits for a frame drawn after the advance: the level's digit has changed.
n=0
for _ in $(seq 50); do
  shot seven
  n=$("$XWIN" changed "$SCRATCH/six.ppm" "$SCRATCH/seven.ppm" 10 20 120 28)
  [ "${n:-0}" -ge 20 ] && break
  sleep 0.2
done
[ "${n:-0}" -ge 20 ] || fail "the level text did not turn to 7"
expect_same six seven $LEFT "level 7 shows the sixth bar's picture at the left"
expect_same six seven $TOP "level 7 shows the sixth bar's picture at the top"

# Customers come in at the right, where no level-passed picture would reach.
n=0
for _ in $(seq 150); do
  shot crowd
  n=$("$XWIN" changed "$SCRATCH/seven.ppm" "$SCRATCH/crowd.ppm" 655 100 145 380)
  [ "${n:-0}" -ge 300 ] && break
  sleep 0.2
done
[ "${n:-0}" -ge 300 ] || fail "no customer came in at level 7 (only ${n:-0} pixels changed)"

# Nobody serves them: each one who reaches the bartender costs a life, and
# the level never passes on its own, so the leaderboard comes.
wait_log "reading topscores" 120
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
