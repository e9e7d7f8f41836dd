# Two copies of the Windows program open at once in one folder under Wine:
# both reach the leaderboard, A saves "Aaa", then B saves "Bbb". B's save
# merges its game into the table A saved, so the file keeps both records
# (in Windows text form) and B's leaderboard shows A's too. The two windows
# stand side by side on one X server.
source "$(dirname "$0")/wine_game.sh" "$@"
XVFB_SCREEN=1800x700x24
start_x
cp -r "$MEDIA" "$SCRATCH/media"

trap 'stop_copies; wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup' EXIT
source "$(dirname "$0")/../e2e/copies.sh"
start_copy() { open_copy "$1" "$3" env MUGSLEY_TEST_POINTS="$2" "$WINE_RUN" "$GAME"; }  # name points x
table() { tr -d '\r' < "$SCRATCH/classifica.txt" 2>/dev/null; }

both_copies_save
[ "$(grep -c $'\r$' "$SCRATCH/classifica.txt")" -eq 20 ] || fail "not every line ends in CR LF"
close_copies
