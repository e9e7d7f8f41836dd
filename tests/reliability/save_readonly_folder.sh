# A record confirmed while the game's folder is read-only for real (a
# read-only bind mount, which stops root too): the game says why on standard
# error and on a card below the table, keeps the table whole, lets the player
# restart, and closes cleanly.
# Skipped (status 77) where no private mount namespace can be had.
#   save_readonly_folder.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"

ns=$(mount_namespace 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null') ||
  { log "skip: no private read-only mount can be made here"; exit 77; }

old_table() {
  printf '900 Ann         \n800 Bob         \n'
  for _ in $(seq 18); do printf '0  \n'; done
}
old_table > "$SCRATCH/classifica.txt"
old_table > "$SCRATCH/expected-old.txt"
# The log has to go somewhere writable: a file of its own, bound over the
# game's cout.txt (the game writes no log through a link).
LOGDIR=$(mktemp -d /tmp/mugsley-log.XXXXXX)
trap 'rm -rf "$LOGDIR"; cleanup' EXIT
: > "$LOGDIR/cout.txt"
: > "$SCRATCH/cout.txt"
GAME_LOG=$LOGDIR/cout.txt
cp -r "$MEDIA" "$SCRATCH/media"

start_x
# shellcheck disable=SC2086,SC2016
launch_game unshare $ns sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" &&
  mount --bind "$3/cout.txt" "$1/cout.txt" && cd "$1" && exec "$2"' sh "$SCRATCH" "$GAME" "$LOGDIR"

message="^classifica.txt: cannot create a temporary file beside classifica.txt: Read-only file system; the previous table is kept$"
key space
serve_until_game_over
card_gone || fail "a card about the file before any save"
type_name z o e
wait_stderr "$message" 1 "no clear message for the first refused save"
wait_until "no card on the screen about the refused save" card_shown
key Return
wait_stderr "$message" 2 "no clear message for the second refused save"
cmp -s "$SCRATCH/expected-old.txt" "$SCRATCH/classifica.txt" || fail "the refused save changed the previous table"
[ "$(grep -c "$message" "$SCRATCH/stderr.txt")" -eq 2 ] || fail "not one clear message for each of the two refused saves"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt?*' ! -name classifica.txt.lock)" ] || fail "a temporary file was left beside classifica.txt"

# Space asks before the record not saved is dropped: its second line drops it.
key space Down Return
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: the read-only folder kept the previous table and the game went on"
