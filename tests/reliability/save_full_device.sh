# A record confirmed while the save cannot be written (the temporary file lands
# on a full device): the game says why on standard error, keeps the previous
# table whole and goes on; Enter again saves once the device has room.
#   save_full_device.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"

old_table() {
  printf '900 Ann         \n800 Bob         \n700 Cid         \n600 Dee         \n500 Eve         \n'
  for _ in $(seq 15); do printf '0  \n'; done
}
old_table > "$SCRATCH/classifica.txt"
old_table > "$SCRATCH/expected-old.txt"
ln -s /dev/full "$SCRATCH/classifica.txt.tmp"

start_x
start_game
key space
serve_until_game_over

type_name z o e
wait_stderr "^classifica.txt: cannot write classifica.txt.tmp: No space left on device; the previous table is kept$" 1 \
  "no clear message about the failed save"
cmp -s "$SCRATCH/expected-old.txt" "$SCRATCH/classifica.txt" || fail "the failed save changed the previous table"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped after the failed save"

# The device is gone from under the temporary name: Enter again saves.
[ ! -e "$SCRATCH/classifica.txt.tmp" ] || rm -f "$SCRATCH/classifica.txt.tmp"
key Return
sixth_is_zoe() { [[ "$(sed -n 6p "$SCRATCH/classifica.txt")" =~ ^[0-9]+\ Zoe\ {9}$ ]]; }
wait_until "Enter again did not save the record as row 6" sixth_is_zoe
[ "$(head -n5 "$SCRATCH/classifica.txt")" = "$(head -n5 "$SCRATCH/expected-old.txt")" ] || fail "rows 1 to 5 changed"
[ "$(wc -l < "$SCRATCH/classifica.txt")" -eq 20 ] || fail "classifica.txt does not hold 20 rows"

key space
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: the failed save kept the previous table, the retry saved the record"
