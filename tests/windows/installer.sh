# The setup program as a player meets it, under Wine: a silent install (/S)
# puts the game, its Start-menu shortcut and its entry in "Apps" in place
# for this user alone; the game, started through the shortcut, plays and
# saves its record in %LOCALAPPDATA%\Mugsley; the silent uninstall removes
# everything but the player's records.
#   installer.sh <setup.exe> <xwin> <version>
SETUP=$(realpath "$1")
VERSION=$3
source "$(dirname "$0")/wine_game.sh" "$SETUP" "$2" /dev/null
# No menu entries of the prefix's shortcuts in the machine's own desktop.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"
start_x
mkdir -p "$SCRATCH/elsewhere"
unix_path() { winepath -u "$("$WINE_RUN" cmd /c echo "$1" | tr -d '\r')"; }
local_app_data=$(unix_path %LOCALAPPDATA%)
programs_menu=$(unix_path %APPDATA%)/Microsoft/Windows/Start\ Menu/Programs
installed=$local_app_data/Programs/Mugsley
records=$local_app_data/Mugsley
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mugsley'
rm -rf "$installed" "$records"

(cd "$SCRATCH/elsewhere" && "$WINE_RUN" "$SETUP" /S) || fail "the silent install failed"
for f in mugsley.exe readme.txt uninstall.exe media/level1.jpg media/boccale.png media/sounds/served.wav \
  fonts/LiberationSerif-Regular.ttf fonts/LiberationSerif-LICENSE.txt; do
  [ -f "$installed/$f" ] || fail "the install has no $f"
done
[ -e "$installed/portable.txt" ] && fail "the installed game is marked portable"
shortcut="$programs_menu/Mugsley.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry=$("$WINE_RUN" reg query "$key" | tr -d '\r') || fail "no entry in Apps ($key)"
expect_value() {  # name pattern
  grep -Eq "^ +$1 +REG_[A-Z]+ +$2\$" <<< "$entry" || fail "the Apps entry's $1 is not '$2': $entry"
}
expect_value DisplayName 'Mugsley'
expect_value DisplayVersion "$VERSION"
expect_value Publisher 'Vellacourt'
expect_value DisplayIcon '.*\\Programs\\Mugsley\\mugsley.exe,0'
expect_value UninstallString '".*\\Programs\\Mugsley\\uninstall.exe"'
expect_value QuietUninstallString '".*\\Programs\\Mugsley\\uninstall.exe" /S'

# The shortcut's own command, as the Start menu runs it. The shell hands the
# game no process to wait for: the game is watched by its command line.
game_running() { pgrep -f 'Programs\\Mugsley\\mugsley.exe' >/dev/null; }
GAME_DIR=$SCRATCH/elsewhere
GAME_LOG=$records/cout.txt
launch_game "$WINE_RUN" start /unix "$shortcut"
game_running || fail "no mugsley.exe from the installed folder is running"
wait_log "LOG FILE FOR SUDSER GAME" 10
shot waiting
key space
wait_changed waiting playing 100 50 600 400 10 "space starts the countdown"
serve_until_game_over
key a n n Return
wait_until "the record was not saved in %LOCALAPPDATA%\\Mugsley" test -s "$records/classifica.txt"
[[ "$(head -n1 "$records/classifica.txt")" =~ ^[0-9]+\ Ann\ +$'\r'$ ]] || fail "first row: $(head -n1 "$records/classifica.txt")"
"$XWIN" close "$WID"
wait_until "the game is still running after its window was closed" eval '! game_running'
GAME_PID=
[ -z "$(ls -A "$SCRATCH/elsewhere")" ] || fail "the game left files in the folder it was started from"
[ "$(cd "$installed" && find . -maxdepth 1 -type f | sort | tr '\n' ' ')" = "./mugsley.exe ./readme.txt ./uninstall.exe " ] ||
  fail "the game wrote into its installed folder: $(ls -A "$installed")"

# The uninstaller copies itself aside and returns at once; the copy does the work.
"$WINE_RUN" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
deadline=$((SECONDS + WAIT_LIMIT))
while [ -e "$installed" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
[ -e "$installed" ] && fail "the uninstall left the game's folder: $(cd "$installed" && find . | tr '\n' ' ')"
[ -e "$shortcut" ] && fail "the uninstall left the Start-menu shortcut"
"$WINE_RUN" reg query "$key" >/dev/null 2>&1 && fail "the uninstall left the entry in Apps"
[ -s "$records/classifica.txt" ] && [ -s "$records/cout.txt" ] || fail "the uninstall took the player's records"
log "ok: installed, played from the shortcut, record kept in $records, uninstalled"
