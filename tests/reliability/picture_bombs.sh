# Tiny pictures that claim a huge size, as a player could be handed them: a
# 60000 by 60000 PNG of a few dozen bytes as the mug, a JPEG whose size field
# says 65000 by 65000 as the first bar, one of 20000 by 20000 cut short as the
# start picture, a 20000 by 20000 PNG as a customer. Under a memory limit the
# game starts, says each refusal once, draws nothing for them and everything
# else, plays, and its memory stays that of a game with its own pictures.
#   picture_bombs.sh <game> <xwin> <media folder>
GOOD_MEDIA=$3
bombed=$(mktemp -d /tmp/mugsley-bombed.XXXXXX)
cp -r "$GOOD_MEDIA"/. "$bombed"
source "$(dirname "$0")/../e2e/lib.sh" "$1" "$2" "$bombed"
trap 'rm -rf "$bombed"; cleanup' EXIT

# The files, as tests/support/picture_bombs.h makes them.
python3 "$(dirname "$0")/../support/picture_bombs.py" "$bombed" || fail "cannot make the pictures"

start_x
# Far more than the game needs, far less than any of these pictures claims.
start_game bash -c 'ulimit -v 2000000 && exec "$0"'
for said in "boccale.png says it is 60000 by 60000 pixels" "level1.jpg says it is 65000 by 65000 pixels" \
  "startFrame.jpg says it is 20000 by 20000 pixels" "cliente1.png says it is 20000 by 20000 pixels"; do
  wait_stderr "$said" 1 "the refusal '$said' was never said"
done
wait_log "mugsley: 3 of the 18 pictures did not load from $GAME_DIR/media: cliente1.png, boccale.png, startFrame.jpg" 10

FILL="40 151 151"
shot waiting
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 120 160 380 200)" = "$FILL" ] ||
  fail "the start picture and the first bar, refused, drew something"
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 200 10 127 35)" = "$FILL" ] || fail "the refused mug drew life icons"
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 10 20 100 25)" != "$FILL" ] || fail "the level is not written"
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 626 100 30 97)" != "$FILL" ] || fail "the bartender is not drawn"

key space
wait_changed waiting three 100 50 600 400 0 "the countdown pictures show"
serve_until_game_over
message_shown() { shot leaderboard; [ "$("$XWIN" mean "$SCRATCH/leaderboard.ppm" 130 400 530 25)" != "$FILL" ]; }
wait_until "the leaderboard message never showed" message_shown

# Each refusal was said once, however often its picture was asked for.
said_once "says it is" boccale.png level1.jpg startFrame.jpg cliente1.png
peak_below 400000
close_game
log "ok: four pictures claiming up to 65000 by 65000 refused, the game played in at most $((PEAK / 1024)) MiB"
