# The package installed for real with apt, the game started with the menu
# entry's command, then the package removed: only the player's own files may
# remain. Changes the machine; run by make install-check, never by make test.
# Usage: install_check.sh <package.deb> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"
DEB=$GAME
source "$(dirname "$0")/installed.sh"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
app=io.github.vellacourt.mugsley
dpkg-query -W mugsley >/dev/null 2>&1 && fail "mugsley is installed already; remove it first"

log "installing $DEB"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$DEB" >"$SCRATCH/apt.txt" 2>&1 \
  || fail "apt could not install the package: $(cat "$SCRATCH/apt.txt")"
installed=$(dpkg -L mugsley | sort)
remove() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 mugsley >"$SCRATCH/apt.txt" 2>&1; }
trap 'remove; cleanup' EXIT

desktop=/usr/share/applications/$app.desktop
[ -f "$desktop" ] || fail "no menu entry at $desktop"
read -r -a command <<<"$(desktop_exec "$desktop")"
START_PICTURE=/usr/share/games/mugsley/media/startFrame.jpg
check_command_line "${command[0]}"
start_x
play_short_game "${command[@]}"
log "played from the menu's command: ${command[*]}"

remove || fail "apt could not remove the package: $(cat "$SCRATCH/apt.txt")"
trap cleanup EXIT
left=""
while read -r f; do
  [ -f "$f" ] && left+="$f "
done <<<"$installed"
[ -z "$left" ] || fail "files left after removing the package: $left"
[ "$(home_files | grep -v '^\./\.cache/fontconfig/')" = "$PLAYER_FILES" ] \
  || fail "the player's files did not survive the removal: $(home_files)"
log "ok: installed with apt, played from the menu entry, removed; the player's top scores and log remain"
