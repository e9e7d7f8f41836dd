# A record confirmed while classifica.txt is read-only: Windows refuses to
# replace it, the game says why on standard error and on a card below the
# table (a double-clicked game has no standard error), keeps the old table
# byte for byte, leaves no temporary file, goes on to the start screen and
# exits cleanly.
source "$(dirname "$0")/wine_game.sh" "$@"
start_x
old=$'900 Ann         \r\n800 Bob         \r\n'
printf '%s' "$old" > "$SCRATCH/classifica.txt"
chmod a-w "$SCRATCH/classifica.txt"
start_windows_game

shot waiting
key space
wait_changed waiting playing 100 50 600 400 10 "space starts the countdown"
serve_until_game_over
card_gone || fail "a card about the file before any save"
key c y Return
wait_stderr "the previous table is kept" 1 "the refused save was never reported"
wait_until "no card on the screen about the refused save" card_shown
grep -q "classifica.txt: cannot replace it: .*; the previous table is kept" "$SCRATCH/stderr.txt" ||
  fail "the refused save was not reported on standard error"
cmp -s <(printf '%s' "$old") "$SCRATCH/classifica.txt" || fail "the read-only table changed: $(od -c "$SCRATCH/classifica.txt" | head)"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt?*' ! -name classifica.txt.lock)" ] || fail "a temporary file was left beside classifica.txt"

# Space asks before the record not saved is dropped: its second line drops it.
key space Down Return
wait_same waiting again 100 50 600 400 "the game goes on to the start picture"
close_game
log "ok: the read-only table was kept"
