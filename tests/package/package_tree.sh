# The Debian package as built: its files and their permissions, a menu entry
# and icons that resolve to installed files, and the validators' verdicts. Then
# the tree extracted into a temporary root and its game played from an
# unrelated folder with a fresh HOME, which must change nothing but the
# player's own files.
# Usage: package_tree.sh <package.deb> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"
DEB=$GAME
source "$(dirname "$0")/installed.sh"

ROOT=$SCRATCH/root
dpkg -x "$DEB" "$ROOT" || fail "dpkg -x failed"

# Every file, with its mode and owner: the game executable, data read-only.
app=io.github.vellacourt.mugsley
expected="-rwxr-xr-x root/root ./usr/games/mugsley
-rw-r--r-- root/root ./usr/share/applications/$app.desktop
-rw-r--r-- root/root ./usr/share/doc/mugsley/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/mugsley/copyright"
for f in "$MEDIA"/*.png "$MEDIA"/*.jpg; do
  expected+=$'\n'"-rw-r--r-- root/root ./usr/share/games/mugsley/media/$(basename "$f")"
done
for f in "$MEDIA"/sounds/*.wav; do
  expected+=$'\n'"-rw-r--r-- root/root ./usr/share/games/mugsley/media/sounds/$(basename "$f")"
done
for size in 16 24 32 48 64 128 256; do
  expected+=$'\n'"-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x$size/apps/mugsley.png"
done
expected+=$'\n'"-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/mugsley.svg
-rw-r--r-- root/root ./usr/share/man/man6/mugsley.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/$app.metainfo.xml"
actual=$(dpkg -c "$DEB" | awk '$1 !~ /^d/ {print $1, $2, $6}')
[ "$(sort <<<"$actual")" = "$(sort <<<"$expected")" ] \
  || fail "package contents differ: $(diff <(sort <<<"$expected") <(sort <<<"$actual"))"
[ -z "$(dpkg -c "$DEB" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"')" ] || fail "a folder is not drwxr-xr-x"
for size in 16 24 32 48 64 128 256; do
  cmp -s "$MEDIA/icons/mugsley-$size.png" "$ROOT/usr/share/icons/hicolor/${size}x$size/apps/mugsley.png" \
    || fail "the ${size}x$size icon is not media/icons/mugsley-$size.png"
done
dpkg-deb -f "$DEB" Depends | grep -q "fonts-liberation" || fail "the package does not depend on fonts-liberation"
dpkg-deb -f "$DEB" Depends | grep -q "libsdl2-2.0-0" || fail "the package's libraries were not worked out from the binary"

# The menu entry starts the installed game and shows the installed icon.
desktop=$ROOT/usr/share/applications/$app.desktop
exec_line=$(desktop_exec "$desktop")
[ "$exec_line" = /usr/games/mugsley ] || fail "Exec is '$exec_line'"
[ -x "$ROOT$exec_line" ] || fail "Exec names no executable in the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$ROOT/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon '$icon' has no 48x48 picture"
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon '$icon' has no scalable picture"
grep -qx "Categories=Game;ArcadeGame;" "$desktop" || fail "the entry is not in Game and ArcadeGame"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$ROOT/usr/share/metainfo/$app.metainfo.xml" \
  || fail "the AppStream data does not launch the menu entry"

desktop-file-validate "$desktop" > "$SCRATCH/dfv.txt" 2>&1 || fail "desktop-file-validate: $(cat "$SCRATCH/dfv.txt")"
[ -s "$SCRATCH/dfv.txt" ] && fail "desktop-file-validate: $(cat "$SCRATCH/dfv.txt")"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/$app.metainfo.xml" > "$SCRATCH/as.txt" 2>&1 \
  || fail "appstreamcli: $(cat "$SCRATCH/as.txt")"
lintian --fail-on error,warning "$DEB" > "$SCRATCH/lintian.txt" 2>&1 || fail "lintian: $(cat "$SCRATCH/lintian.txt")"

# The extracted game, from an empty folder: only HOME may change.
before=$(snapshot "$ROOT")
GAME=$ROOT/usr/games/mugsley
START_PICTURE=$ROOT/usr/share/games/mugsley/media/startFrame.jpg
check_command_line "$GAME"
start_x
DESKTOP_ENTRY=$desktop
play_short_game "$GAME"
[ "$(snapshot "$ROOT")" = "$before" ] || fail "the game changed its installed tree"
log "ok: package contents, validators, and a game from the extracted tree keeping its files in HOME"
