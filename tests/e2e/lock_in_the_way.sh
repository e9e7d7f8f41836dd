# Shared by the scenarios of copies saving at once while the lock file's
# name is taken (Linux, and Windows under Wine): classifica.txt.lock a
# folder or a pipe, and both lock names taken. The copies come to the name
# one after another, on the last bar, where the customers soon take the
# three lives (they share cout.txt, which each empties as it starts),
# then Enter goes to every window: at the same moment where each copy has
# an X server of its own (Linux), else to one window after another a tenth
# of a second apart (Wine's copies share one, and a key goes where the
# focus is), so the saves overlap or follow closely. Every copy that reports its record written (no
# "the previous table is kept" on its standard error) has it in the table;
# one that reports it refused shows the card and names what is in the way.
# Sourced after lib.sh (or wine_game.sh); the scenario defines
#   start_copy NAME POINTS INDEX  starts a copy (INDEX: where its window goes)
#   use_copy NAME                 makes lib.sh talk to that copy
#   table                         classifica.txt's lines, without a Windows line end
# and keeps each copy's standard error in stderr-NAME.txt.
#   lock_in_the_way.sh's case: folder | pipe | both
NAMES=(Ann Bob Cat Dan Eve Fay Gus Hal)
LOCK=$SCRATCH/classifica.txt.lock

on_failure() {
  log "--- classifica.txt"
  table
  ls -la "$SCRATCH" | grep classifica
  local c
  for c in "${NAMES[@]}"; do
    [ -f "$SCRATCH/stderr-$c.txt" ] || continue
    log "--- standard error of $c"
    grep -v '^ALSA' "$SCRATCH/stderr-$c.txt"
  done
}

# What takes the lock file's name (and, for both, the second one's).
put_in_the_way() {
  case "$1" in
    folder) mkdir "$LOCK" ;;
    pipe) mkfifo "$LOCK" ;;
    both) mkdir "$LOCK"; mkfifo "$LOCK"2 ;;
    *) fail "no case $1" ;;
  esac
}
still_in_the_way() {
  case "$1" in
    folder) [ -d "$LOCK" ] ;;
    pipe) [ -p "$LOCK" ] ;;
    both) [ -d "$LOCK" ] && [ -p "$LOCK"2 ] ;;
  esac
}

has_row() { table | grep -Eq "^[0-9]+ $1 {$((12 - ${#1}))}$"; }
refused() { grep -q "the previous table is kept" "$SCRATCH/stderr-$1.txt" 2>/dev/null; }
answered() { has_row "$1" || refused "$1"; }

# Enter in the first COUNT copies' windows, one after another; a scenario
# whose copies each have an X server of their own presses it in all at once.
enter_everywhere() {
  local i
  for ((i = 0; i < $1; ++i)); do
    use_copy "${NAMES[$i]}"
    key Return
  done
}

game_begun() { region_changed "waiting-$1" "begun-$1" 100 50 600 400 10 || { key space; return 1; }; }

# copies_save_at_once CASE COUNT: COUNT copies, each at the name, then Enter in each.
copies_save_at_once() {
  local what=$1 count=$2 i c
  printf '50 Zed         \n' > "$SCRATCH/classifica.txt"
  put_in_the_way "$what"
  for ((i = 0; i < count; ++i)); do
    c=${NAMES[$i]}
    start_copy "$c" $((100 * (i + 1))) "$i"
    # Space until the start picture goes (the countdown ignores it); none
    # after, as one could reach the name entry and be typed into it.
    shot "waiting-$c"
    key space
    wait_until "copy $c's game never began" game_begun "$c"
    wait_until "copy $c never came to its game over" log_has "reading topscores"
    local letters
    letters=$(printf '%s' "${c,,}" | sed 's/./& /g')
    # shellcheck disable=SC2086
    key $letters
  done
  enter_everywhere "$count"
  for ((i = 0; i < count; ++i)); do
    c=${NAMES[$i]}
    wait_until "copy $c neither saved its record nor said why not" answered "$c"
    if refused "$c"; then
      grep -q "in the way\|is a folder\|is a pipe" "$SCRATCH/stderr-$c.txt" ||
        fail "copy $c's save was refused without naming what is in the way: $(grep 'table is kept' "$SCRATCH/stderr-$c.txt")"
      use_copy "$c"
      wait_until "copy $c's save was refused, but its leaderboard shows no card" card_shown
    fi
  done
  still_in_the_way "$what" || fail "what was in the way of the lock file was moved or replaced"
  table | grep -q '^50 Zed' || fail "the first record is gone"
  [ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt.tmp*')" ] || fail "a temporary file was left beside classifica.txt"
}

# Every copy's record saved (the second lock name was free).
all_saved() {
  local i
  for ((i = 0; i < $1; ++i)); do
    refused "${NAMES[$i]}" && fail "copy ${NAMES[$i]}'s save was refused: $(grep 'table is kept' "$SCRATCH/stderr-${NAMES[$i]}.txt")"
    has_row "${NAMES[$i]}" || fail "copy ${NAMES[$i]}'s record is not in the table"
  done
  [ "$(table | wc -l)" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
  [ -f "$LOCK"2 ] || fail "no classifica.txt.lock2 was locked beside the name in the way"
  log "ok: $1 copies saving at once with classifica.txt.lock taken kept every record: $(table | head -n $(($1 + 1)) | tr '\n' '|')"
}

# Every copy refused, saying so: nothing was saved over the table.
all_refused() {
  local i
  for ((i = 0; i < $1; ++i)); do refused "${NAMES[$i]}" || fail "copy ${NAMES[$i]} saved with both lock names taken"; done
  [ "$(table | head -n1)" = "50 Zed         " ] || fail "the table changed with nothing locked"
  log "ok: with both lock names taken, $1 copies each said what is in the way and kept the table"
}

copies_end_by_case() {
  if [ "$1" = both ]; then all_refused "$2"; else all_saved "$2"; fi
}
