# Every picture of the game replaced by a valid PNG of 8192 by 8192, the
# largest a side the game takes: each alone may be drawn, all 26 together
# would take 6.5 GiB decoded. Under a memory limit the game starts, keeps
# what fits its budget for the set, says each picture left out, plays a
# game to its leaderboard, and its memory stays within the budget's reach.
#   picture_set.sh <game> <xwin> <media folder>
GOOD_MEDIA=$3
huge=$(mktemp -d /tmp/mugsley-huge.XXXXXX)
cp -r "$GOOD_MEDIA"/. "$huge"
source "$(dirname "$0")/../e2e/lib.sh" "$1" "$2" "$huge"
trap 'rm -rf "$huge"; cleanup' EXIT

pictures=(mugsleyLeft.png mugsley.png cliente1.png cliente2.png cliente3.png cliente4.png cliente01.png cliente02.png
  cliente03.png cliente04.png boccale.png startFrame.jpg startFrame1.jpg startFrame2.jpg startFrame3.jpg
  levelPassed.jpg faccina2.png classifica.jpg startBlank.jpg keycap.png
  level1.jpg level002.jpg level3.jpg level4.jpg level5.jpg level6.jpg)
[ ${#pictures[@]} -eq 26 ] || fail "not 26 pictures"
python3 - "$huge/huge.png" <<'PY' || fail "cannot make the picture"
import struct, sys, zlib
side = 8192
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
z = zlib.compressobj(9)
row = b"\0" + b"\x40\x80\xc0\xff" * side  # no filter, one opaque colour
data = b"".join(z.compress(row) for _ in range(side)) + z.flush()
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
for p in "${pictures[@]}"; do cp "$huge/huge.png" "$huge/$p"; done
rm "$huge/huge.png"

start_x
# Room for the budget's worth of pictures and the game, far from all of them.
start_game bash -c 'ulimit -v 3000000 && exec "$0"'
wait_stderr "mugsley.png is left out" 1 "a picture past the budget was never said"
key space
serve_until_game_over
# Each one left out was said once, with its size, and the first one was kept.
left=$(grep -c "the picture .* is left out: at 8192 by 8192 pixels" "$SCRATCH/stderr.txt")
[ "$left" -ge 20 ] || fail "only $left pictures were said to be left out"
grep -q "the picture .*/mugsleyLeft.png is left out" "$SCRATCH/stderr.txt" && fail "the first picture was left out too"
for p in mugsley.png level1.jpg keycap.png; do
  [ "$(grep -c "the picture .*/$p is left out" "$SCRATCH/stderr.txt")" = 1 ] || fail "$p was not said exactly once"
done
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status")
[ -n "$peak" ] && [ "$peak" -lt 1400000 ] || fail "the game's memory reached ${peak:-?} KiB"
close_game
log "ok: 26 pictures of 8192 by 8192, $left left out and said, the game played in at most $((peak / 1024)) MiB"
