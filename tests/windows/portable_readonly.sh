# The portable copy unpacked where it cannot write (as under Program Files;
# here a read-only mount, which stops root too): it still finds its pictures
# beside the exe, and keeps its log and settings in %LOCALAPPDATA%\Mugsley,
# made on first use. Skipped (status 77) where no private mount namespace can
# be had.
#   portable_readonly.sh <zip> <xwin>
ZIP=$(realpath "$1")
source "$(dirname "$0")/wine_game.sh" "$ZIP" "$2" /dev/null
unshare --mount true 2>/dev/null || { log "skip: no private mount namespace here"; exit 77; }
start_x
mkdir -p "$SCRATCH/Programs" "$SCRATCH/elsewhere"
(cd "$SCRATCH/Programs" && unzip -q "$ZIP") || fail "cannot unpack $ZIP"
folder=$(find "$SCRATCH/Programs" -mindepth 1 -maxdepth 1 -type d)
find "$folder" | sort > "$SCRATCH/unpacked.txt"
local_app_data=$(winepath -u "$("$WINE_RUN" cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
[ -d "$local_app_data" ] || fail "no %LOCALAPPDATA% in the prefix ($local_app_data)"
records=$local_app_data/Mugsley
rm -rf "$records"

# Wine's server opens the files for the game: it must start inside the
# namespace that sees the folder read-only.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
GAME_DIR=$SCRATCH/elsewhere
GAME_LOG=$records/cout.txt
# shellcheck disable=SC2016
launch_game unshare --mount sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && exec "$@"' \
  sh "$folder" "$WINE_RUN" "$folder/mugsley.exe"
wait_log "LOG FILE FOR SUDSER GAME" 10
key m
wait_file "$records/settings.txt" 10 "M did not keep the sound setting in %LOCALAPPDATA%\\Mugsley"
close_game
cmp -s "$SCRATCH/unpacked.txt" <(find "$folder" | sort) || fail "the unpacked folder changed: $(diff "$SCRATCH/unpacked.txt" <(find "$folder" | sort))"
[ -s "$records/cout.txt" ] || fail "no log in $records"
[ -z "$(ls -A "$SCRATCH/elsewhere")" ] || fail "the game left files in the folder it was started from"
log "ok: the read-only portable copy keeps its files in $records"
