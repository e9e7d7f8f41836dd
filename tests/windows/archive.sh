# The portable archive as a player gets it: it unpacks into one folder whose
# mugsley.exe starts the game from there, finds its pictures beside it, keeps
# its log in that folder and closes cleanly.
#   archive.sh <zip> <xwin>
ZIP=$(realpath "$1")
source "$(dirname "$0")/wine_game.sh" "$ZIP" "$2" /dev/null
start_x
(cd "$SCRATCH" && unzip -q "$ZIP") || fail "cannot unpack $ZIP"
folder=$(find "$SCRATCH" -mindepth 1 -maxdepth 1 -type d)
[ "$(wc -l <<< "$folder")" -eq 1 ] || fail "the archive does not hold exactly one folder"
for f in mugsley.exe readme.txt media/level1.jpg media/boccale.png; do
  [ -f "$folder/$f" ] || fail "the archive has no $f"
done
[ -e "$folder/media/src" ] && fail "the archive carries the artwork sources"

(cd "$folder" && exec "$WINE_RUN" ./mugsley.exe 2> "$SCRATCH/stderr.txt") &
GAME_PID=$!
for _ in $(seq 600); do
  WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | head -n1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "the unpacked exe opened no window"
for _ in $(seq 100); do [ -s "$folder/cout.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r' < "$folder/cout.txt")" = "LOG FILE FOR SUDSER GAME" ] || fail "no log in the unpacked folder"
sleep 1
shot start
# The pictures come from the unpacked media/: without them the frame is the
# bare fill colour (40, 151, 151).
read -r r g b < <("$XWIN" mean "$SCRATCH/start.ppm" 0 0 800 550)
awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { d = (r - 40)^2 + (g - 151)^2 + (b - 151)^2; exit !(d > 400) }' ||
  fail "the frame is the bare fill colour: the pictures were not found"
close_game
log "ok: $(basename "$folder") starts from its own folder"
