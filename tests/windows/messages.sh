# The Windows program as a player starts it when it cannot play: --help and
# --version put their text in a message box titled "Mugsley" (a program with
# no console has nowhere else) and end with status 0 once it is closed; with
# no display at all the window cannot be opened and it ends with status 1,
# saying why on standard error, as it says an unknown option.
source "$(dirname "$0")/wine_game.sh" "$@"
start_x

box_shown() {
  BOX=$(xdotool search --name '^Mugsley$' 2>/dev/null | head -n1)
  [ -n "$BOX" ]
}
height_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {split($2, g, "x"); print g[2]}'; }

for option in --help --version; do
  (cd "$SCRATCH" && exec "$WINE_RUN" "$GAME" "$option" 2> "$SCRATCH/stderr.txt") &
  GAME_PID=$!
  WAIT_LIMIT=$(limit_of "$LAUNCH_SECONDS") wait_until "$option showed no message box titled 'Mugsley'" box_shown
  find_window && fail "$option opened the game's window"
  height=$(height_of "$BOX")
  # The usage is some fifteen lines; the version one.
  if [ "$option" = --help ]; then
    [ "$height" -gt 200 ] || fail "the --help box is $height pixels high: not the usage text"
  else
    [ "$height" -lt 200 ] || fail "the --version box is $height pixels high: more than one line"
  fi
  "$XWIN" close "$BOX"
  wait_until "$option is still running after its box was closed" game_gone
  wait "$GAME_PID"
  status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "$option ended with status $status"
  [ -e "$SCRATCH/cout.txt" ] && fail "$option left a log behind"
  log "ok: $option in a box $height pixels high, status 0"
done

# Without a display Wine can open no window, and no box either: the game
# still stops at once with status 1 instead of running blind.
cp -r "$MEDIA" "$SCRATCH/media"
(cd "$SCRATCH" && exec env -u DISPLAY "$WINE_RUN" "$GAME" 2> "$SCRATCH/stderr.txt") &
GAME_PID=$!
WAIT_LIMIT=$(limit_of "$LAUNCH_SECONDS") wait_until "the game went on without a window" game_gone
wait "$GAME_PID"
status=$?
GAME_PID=
[ "$status" -eq 1 ] || fail "without a display the game ended with status $status, not 1"
log_has "LOG FILE FOR SUDSER GAME" && fail "the game started playing without a window"
# A start that fails says why where the player can see it: no box shows here.
grep -q "^mugsley: cannot open the game window (.*); is a graphical display available?" "$SCRATCH/stderr.txt" ||
  fail "the failed start said nothing on standard error: $(head -c 300 "$SCRATCH/stderr.txt")"
(cd "$SCRATCH" && exec env -u DISPLAY "$WINE_RUN" "$GAME" --bogus 2> "$SCRATCH/stderr.txt") &
GAME_PID=$!
WAIT_LIMIT=$(limit_of "$LAUNCH_SECONDS") wait_until "an unknown option went on" game_gone
wait "$GAME_PID"
status=$?
GAME_PID=
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
grep -q "^mugsley: unknown option '--bogus'" "$SCRATCH/stderr.txt" || fail "the unknown option was not said on standard error"
log "ok: without a display, status 1 and the reason on standard error"
