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
for f in mugsley.exe readme.txt media/level1.jpg media/boccale.png media/sounds/served.wav; do
  [ -f "$folder/$f" ] || fail "the archive has no $f"
done
[ -e "$folder/media/src" ] && fail "the archive carries the artwork sources"

GAME_DIR=$folder
GAME_LOG=$folder/cout.txt
launch_game "$WINE_RUN" ./mugsley.exe
wait_log "LOG FILE FOR SUDSER GAME" 10
# The pictures come from the unpacked media/: without them the frame is the
# bare fill colour (40, 151, 151) once drawn.
picture_shown() {
  local r g b
  shot start
  read -r r g b < <("$XWIN" mean "$SCRATCH/start.ppm" 0 0 800 550)
  awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { d = (r - 40)^2 + (g - 151)^2 + (b - 151)^2; exit !(d > 400 && !(r == 255 && g == 255 && b == 255)) }'
}
wait_until "the frame stays the bare fill colour: the pictures were not found" picture_shown
close_game
log "ok: $(basename "$folder") starts from its own folder"
