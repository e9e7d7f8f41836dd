# Shared by the two-copies scenarios (Linux, and Windows under Wine): two
# copies of the game open at once in one folder both reach the leaderboard;
# A saves "Aaa", then B saves "Bbb". B's save merges its game into the table
# A saved, so the file keeps both records and B's leaderboard shows A's too.
# Sourced after lib.sh (or wine_game.sh); the scenario defines
#   start_copy NAME POINTS X  starts a copy (X: where its window goes, if it moves)
#   use_copy NAME             makes lib.sh talk to that copy
#   table                     classifica.txt's lines, without a Windows line end
# and keeps each copy's standard error in stderr-NAME.txt, its process in COPY_PID.
on_failure() {
  log "--- classifica.txt"
  cat "$SCRATCH/classifica.txt" 2>/dev/null
  local c
  for c in A B; do
    log "--- standard error of $c"
    grep -v '^ALSA' "$SCRATCH/stderr-$c.txt" 2>/dev/null
  done
}
# A saved row of this name (padded to twelve letters) among the first two.
has_row() { table | head -n2 | grep -Eq "^[0-9]+ $1 {9}$"; }
first_rows() { table | head -n"$1" | tr '\n' '|'; }

# A ends its game first; B, started later, reads the table when it ends its
# own, before A has saved. Both start below level 1's target (a mug that
# meets a customer on the way may add a little). Then both save, and the
# table holds both records: twenty rows, nothing left beside it, and B's
# leaderboard shows A's record too.
both_copies_save() {
  start_copy A 190 0
  key space
  serve_until_game_over
  start_copy B 100 900
  key space
  serve_until_game_over
  shot b-before

  use_copy A
  type_name a a a
  wait_until "A did not save its record" has_row Aaa

  use_copy B
  type_name b b b
  wait_until "B did not save its record" has_row Bbb
  has_row Aaa || fail "B's save threw away A's record: $(first_rows 3)"
  [ "$(table | wc -l)" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
  [ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt.tmp*')" ] || fail "a temporary file was left beside classifica.txt"
  # B's leaderboard shows what it saved: both records, so rank 2 is no longer empty.
  wait_pixels_changed b-before b-saved 160 155 300 24 60 "B's leaderboard does not show A's record"
  grep -h '^classifica.txt' "$SCRATCH"/stderr-*.txt && fail "a copy complained about the table"
}

# Closes both windows, each expecting a clean exit.
close_copies() {
  local c
  for c in A B; do
    use_copy "$c"
    close_game
    unset "COPY_PID[$c]"
  done
  log "ok: both copies' records are kept: $(first_rows 2)"
}
