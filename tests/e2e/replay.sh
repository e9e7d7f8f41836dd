# A game recorded as a player plays it: moves between the counters, mugs
# that fly off until the last life is gone, a name saved. The last game and
# the record's game are kept in replays/, and --verify plays the record's to
# its end, to the score the table holds.
source "$(dirname "$0")/lib.sh" "$@"
start_x
start_game

play_a_recorded_record
score=$SCORE row=$ROW
[ -s "$SCRATCH/replays/last.rpl" ] || fail "no replay of the last game"
cmp -s "$SCRATCH/$row" "$SCRATCH/replays/last.rpl" || fail "the last game's replay is not the record's"
[ -z "$(find "$SCRATCH/replays" -name '*.tmp.*')" ] || fail "a temporary file was left in replays/"
close_game

out=$("$GAME" --verify "$SCRATCH/$row" --frames "$SCRATCH/frames.txt" 2>&1) || fail "--verify: $out"
grep -qx "final score $score, level 1" <<<"$out" || fail "--verify does not say the table's score $score: $out"
grep -q '^replay of "Bob"' <<<"$out" || fail "--verify does not name Bob: $out"
frames=$(sed -n 's/^frames \([0-9]*\) .*/\1/p' <<<"$out")
[ "$(wc -l < "$SCRATCH/frames.txt")" -eq "$frames" ] || fail "--frames wrote $(wc -l < "$SCRATCH/frames.txt") lines for $frames frames"

# Damaged: one byte changed in the middle.
cp "$SCRATCH/$row" "$SCRATCH/bad.rpl"
size=$(stat -c %s "$SCRATCH/bad.rpl")
printf '\xff' | dd of="$SCRATCH/bad.rpl" bs=1 seek=$((size / 2)) conv=notrunc status=none
"$GAME" --verify "$SCRATCH/bad.rpl" > "$SCRATCH/bad.txt" 2>&1 && fail "--verify passed a damaged file"
grep -q "damaged" "$SCRATCH/bad.txt" || fail "--verify does not say the file is damaged: $(cat "$SCRATCH/bad.txt")"
# Watched in the window: the mark says whose game it is and at what speed;
# Esc leaves with status 0, and no file of the player's changed.
before=$(cd "$SCRATCH" && md5sum classifica.txt cout.txt replays/*)
GAME_DIR=$SCRATCH launch_game "$GAME" --replay "$row"
watch_the_mark_at_1x_then_4x
key Escape
wait_until "Esc did not leave the replay" game_gone
wait "$GAME_PID"
status=$?
GAME_PID=
[ "$status" -eq 0 ] || fail "the watched replay ended with status $status"
[ "$(cd "$SCRATCH" && md5sum classifica.txt cout.txt replays/*)" = "$before" ] || fail "watching changed a file"
log "ok: a game of $score points, $frames frames, $(stat -c %s "$SCRATCH/$row") bytes, verified"
