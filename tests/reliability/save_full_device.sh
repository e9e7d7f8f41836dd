# A record confirmed while the save cannot be written (the game's folder is a
# small file system, full): the game says why on standard error and on a card
# below the table, keeps the previous table whole and goes on; Enter again
# saves once the device has room, and the card goes. The folder is a tmpfs in
# a private mount namespace: skipped (status 77) where none can be had.
#   save_full_device.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"

ns=$(mount_namespace 'mount -t tmpfs -o size=64k tmpfs "$1"') || { log "skip: no private tmpfs can be mounted here"; exit 77; }

old_table() {
  printf '900 Ann         \n800 Bob         \n700 Cid         \n600 Dee         \n500 Eve         \n'
  for _ in $(seq 15); do printf '0  \n'; done
}
old_table > "$SCRATCH/expected-old.txt"
# The log and the pictures live outside the small device.
LOGDIR=$(mktemp -d /tmp/mugsley-log.XXXXXX)
on_cleanup() { rm -rf "$LOGDIR"; }
GAME_LOG=$LOGDIR/cout.txt
GAME_DIR=$SCRATCH/game
mkdir "$GAME_DIR"
old_table > "$LOGDIR/classifica.txt"
# The log a file of its own outside, bound over the game's cout.txt (the game
# writes no log through a link).
: > "$LOGDIR/cout.txt"

start_x
# In the game's namespace: a 64 KiB tmpfs over its folder, the pictures bound
# into it, the old table, and a filler that takes the rest of the room.
# shellcheck disable=SC2016,SC2086
launch_game unshare $ns sh -c '
  mount -t tmpfs -o size=64k tmpfs "$1" && mkdir "$1/media" && mount --bind "$2" "$1/media" &&
  cp "$3/classifica.txt" "$1/" && : > "$1/cout.txt" && mount --bind "$3/cout.txt" "$1/cout.txt" &&
  { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null; true; } && cd "$1" && exec "$4"' \
  sh "$GAME_DIR" "$MEDIA" "$LOGDIR" "$GAME"
# The game's own view of its folder.
HERE=/proc/$GAME_PID/root$GAME_DIR

key space
serve_until_game_over
type_name z o e
wait_stderr "^classifica.txt: cannot \(write\|flush\) classifica.txt.tmp.[A-Za-z0-9]\{6\}: No space left on device; the previous table is kept$" 1 \
  "no clear message about the failed save"
wait_until "no card on the screen about the failed save" card_shown
cmp -s "$SCRATCH/expected-old.txt" "$HERE/classifica.txt" || fail "the failed save changed the previous table"
[ -z "$(find "$HERE" -maxdepth 1 -name 'classifica.txt?*' ! -name classifica.txt.lock)" ] || fail "a temporary file was left beside classifica.txt"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped after the failed save"

# Room again: Enter saves, and the card goes.
rm -f "$HERE/filler"
key Return
sixth_is_zoe() { [[ "$(sed -n 6p "$HERE/classifica.txt")" =~ ^[0-9]+\ Zoe\ {9}$ ]]; }
wait_until "Enter again did not save the record as row 6" sixth_is_zoe
[ "$(head -n5 "$HERE/classifica.txt")" = "$(head -n5 "$SCRATCH/expected-old.txt")" ] || fail "rows 1 to 5 changed"
[ "$(wc -l < "$HERE/classifica.txt")" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
wait_until "the card stayed after the save went through" card_gone

key space
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: the failed save kept the previous table and said so, the retry saved the record"
