# A whole game as a player meets it: serve mugs that fly off the counter until
# the last life is gone, name the new record on the leaderboard, check the
# saved table byte for byte, and start again with Enter as the screen says.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_game

shot waiting
key space
serve_until_game_over
[ -f "$SCRATCH/classifica.txt" ] && fail "the table was written before the name was confirmed"
wait_changed waiting leaderboard 100 50 600 400 0 "the leaderboard covers the playfield"

type_name b o b
wait_until "Enter did not save classifica.txt with Bob on top" first_row_is Bob
lines=$(wc -l < "$SCRATCH/classifica.txt")
[ "$lines" -eq 20 ] || fail "classifica.txt has $lines lines, not 20"
first=$(head -n1 "$SCRATCH/classifica.txt")
[[ "$first" =~ ^[0-9]+\ Bob\ {9}$ ]] || fail "first row is '$first', expected the score, a blank and 'Bob' padded to 12"
score=${first%% *}
expected=$(printf '%s Bob         \n' "$score"; for _ in $(seq 19); do printf '0  \n'; done)
[ "$(cat "$SCRATCH/classifica.txt")" = "$expected" ] || fail "classifica.txt bytes: $(od -c "$SCRATCH/classifica.txt" | head)"
cmp -s <(printf '%s\n' "$expected") "$SCRATCH/classifica.txt" || fail "classifica.txt does not end each line with one line break"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt?*' ! -name classifica.txt.lock)" ] || fail "a temporary file was left beside classifica.txt"

# "press enter to restart": Enter starts again and writes nothing more.
saved_inode=$(stat -c %i "$SCRATCH/classifica.txt")
key Return
wait_log "difficolta: 1 clienti: 1000" 10
wait_same waiting again 100 50 600 400 "Enter brings back the start picture"
expect_same waiting again 0 0 400 90 "score 0, level 1 and three lives again"
[ "$(stat -c %i "$SCRATCH/classifica.txt")" = "$saved_inode" ] || fail "Enter saved the table again instead of restarting"
[ "$(cat "$SCRATCH/classifica.txt")" = "$expected" ] || fail "classifica.txt changed on the restart"

close_game
expected_log=$'LOG FILE FOR SUDSER GAME\nreading topscores\ndifficolta: 1 clienti: 1000'
[ "$(cat "$SCRATCH/cout.txt")" = "$expected_log" ] || fail "cout.txt is not the three expected lines"
log "ok: record of $score points saved"
