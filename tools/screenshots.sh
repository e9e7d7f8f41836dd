#!/usr/bin/env bash
# Retakes the screenshots in docs/: the start screen, a level in play, the
# leaderboard after a record with the name typed, given with a pad and with
# a mouse, the pause menu and the Controls card. The game runs in an Xvfb
# server of its own (started as the end-to-end tests start it,
# tests/e2e/lib.sh), from a scratch folder holding a copy of media/ and a
# made-up top-score table, and is played with xdotool and the SDL build's
# test pad.
#   tools/screenshots.sh [game binary]     (default: build/mugsley)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME=$(realpath "${1:-$ROOT/build/mugsley}")
OUT="$ROOT/docs"
[ -x "$GAME" ] || { echo "screenshots: no game at $GAME (make build first)" >&2; exit 1; }
[ -x "$ROOT/build/tests/e2e/xwin" ] || { echo "screenshots: no build/tests/e2e/xwin (make build first)" >&2; exit 1; }
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (tools/setup.sh)" >&2; exit 1; }
done

SCRATCH_NAME=shots
source "$ROOT/tests/e2e/lib.sh" "$GAME" "$ROOT/build/tests/e2e/xwin" "$ROOT/media"

# A table with a few regulars and room at the bottom, so any finished game
# makes it in and the screen asks for a name.
cat > "$SCRATCH/classifica.txt" <<'EOF'
2150 Rosalind
1840 Barnaby
1610 Greta
1390 Otto
1170 Clementine
980 Horace
820 Pip
700 Wilhelmina
560 Ned
430 Mabel
310 Archie
220 Tilly
140 Percival
80 Dot
EOF
start_x
mkfifo "$SCRATCH/pad"
MUGSLEY_TEST_GAMEPAD_FIFO="$SCRATCH/pad" start_game
exec 8> "$SCRATCH/pad"
pad() { printf '%s\n' "$@" >&8; }
tap() { local b; for b in "$@"; do pad "press $b" "release $b"; done; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
pad plug
sleep 0.5

key() { xdotool key --window "$WID" --delay 40 "$@"; }
shot() {  # the 800x550 frame of the window
  import -window "$WID" "$SCRATCH/shot.png"
  convert "$SCRATCH/shot.png" -crop 800x550+0+0 +repage -strip "$OUT/$1.png"
}

mkdir -p "$OUT"
shot start

# Play: after the countdown, wait until a few customers are walking (their
# heads show against the level-1 background in the rows above the mugs, well
# before the bartender's end so nobody reaches him before the shot), then
# serve on two counters and catch the mugs on their way.
customer_pixels() {
  import -window "$WID" "$SCRATCH/probe.png"
  local total=0 y n
  for y in 103 214 326 436; do
    convert "$SCRATCH/probe.png" -crop 420x15+0+$y +repage "$SCRATCH/a.png"
    convert "$ROOT/media/level1.jpg" -crop 420x15+0+$y +repage "$SCRATCH/b.png"
    n=$(compare -metric AE -fuzz 12% "$SCRATCH/a.png" "$SCRATCH/b.png" null: 2>&1 || true)
    total=$((total + ${n%%.*}))
  done
  echo "$total"
}
key space
sleep 4
for _ in $(seq 60); do
  [ "$(customer_pixels)" -ge 600 ] && break
  sleep 0.3
done
key Down space Down space
sleep 0.25
shot play

# Lose the lives by sliding mugs off empty counters until the leaderboard
# has read the table, then type a name.
for _ in $(seq 60); do
  grep -q "reading topscores" "$SCRATCH/cout.txt" 2>/dev/null && break
  key space
  sleep 1
done
grep -q "reading topscores" "$SCRATCH/cout.txt" || { echo "screenshots: the game did not end" >&2; exit 1; }
sleep 0.5
key A d a
sleep 0.5
shot leaderboard

# The same name given with a pad: B erases, the D-pad turns the letter, A takes it.
# (A button tapped again goes after another: the test pad brings a tap a
# frame, and the same one the next frame reads as held.)
tap b x b x b a
for _ in $(seq 3); do tap dpup x; done
tap a
for _ in $(seq 3); do tap dpdown x; done
sleep 0.5
shot name-pad
# And with a mouse: its first click shows the letters, the next ones press them.
click 400 30
click 725 512
click 725 512
click 75 128
click 725 128
sleep 0.5
shot name-pointer
click 775 512
sleep 0.5

# The pause menu, and the Controls card from it.
key space
sleep 0.5
key space
sleep 4
key Escape
sleep 0.5
shot pause
key Down Return
sleep 0.5
shot controls
echo "screenshots: docs/start.png docs/play.png docs/leaderboard.png docs/name-pad.png docs/name-pointer.png docs/pause.png docs/controls.png"
