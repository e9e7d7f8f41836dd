# The portable archive as a player gets it: it unpacks into one folder, here
# under a name in Cyrillic and Chinese, whose mugsley.exe, started from
# another folder (a command prompt elsewhere, a shortcut with another
# "Start in"), finds its pictures beside it, keeps its log and the sound
# setting beside it, leaves nothing in the folder it was started from, and
# closes cleanly.
#   archive.sh <zip> <xwin>
ZIP=$(realpath "$1")
source "$(dirname "$0")/wine_game.sh" "$ZIP" "$2" /dev/null
start_x
unpacked="$SCRATCH/Игра 游戏"
mkdir -p "$unpacked" "$SCRATCH/elsewhere/media"
(cd "$unpacked" && unzip -q "$ZIP") || fail "cannot unpack $ZIP"
folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)
[ "$(wc -l <<< "$folder")" -eq 1 ] || fail "the archive does not hold exactly one folder"
for f in mugsley.exe readme.txt portable.txt media/level1.jpg media/boccale.png media/sounds/served.wav \
  fonts/LiberationSerif-Regular.ttf fonts/LiberationSerif-LICENSE.txt; do
  [ -f "$folder/$f" ] || fail "the archive has no $f"
done
[ -e "$folder/media/src" ] && fail "the archive carries the artwork sources"

# Started from a folder holding an empty media/ of its own, which must not count.
GAME_DIR=$SCRATCH/elsewhere
GAME_LOG=$folder/cout.txt
launch_game "$WINE_RUN" "$folder/mugsley.exe"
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
key m
wait_file "$folder/settings.txt" 10 "M did not keep the sound setting beside the exe"
[ "$(tr -d '\r' < "$folder/settings.txt")" = "sound=off" ] || fail "settings.txt holds $(od -c "$folder/settings.txt" | head -2)"
close_game
[ -z "$(ls -A "$SCRATCH/elsewhere/media")" ] && [ "$(ls -A "$SCRATCH/elsewhere")" = media ] ||
  fail "the game left files in the folder it was started from: $(ls -A "$SCRATCH/elsewhere")"
log "ok: $(basename "$folder") plays from another folder and keeps its files beside mugsley.exe"
