# Shared by the package scenarios: the installed game started the way a menu
# starts it, from a folder of its own with a fresh HOME, played for one short
# game; the player's files are then where they belong and nowhere else.
# Source after tests/e2e/lib.sh.

PLAYER_HOME=$SCRATCH/home
START_DIR=$SCRATCH/elsewhere  # an unrelated empty folder to start from
DATA=$PLAYER_HOME/.local/share/mugsley
STATE=$PLAYER_HOME/.local/state/mugsley
mkdir -p "$PLAYER_HOME" "$START_DIR"
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
export HOME=$PLAYER_HOME
# Test machines have no sound card; SDL's silent output keeps the sound
# library's own complaints off the standard error checked below.
export SDL_AUDIODRIVER=dummy
GAME_DIR=$START_DIR
GAME_LOG=$STATE/cout.txt

# The player's folders below, the folder started from holds a media/ of the
# player's own (empty), which an installed game must not take for its pictures.
CONFIG=$PLAYER_HOME/.config/mugsley
mkdir -p "$START_DIR/media"

# The Exec line of a desktop entry.
desktop_exec() { sed -n 's/^Exec=//p' "$1"; }

# What a folder holds, files and their bytes, to compare before and after.
snapshot() { (cd "$1" && find . -printf '%y %m %s %p\n' | sort && find . -type f -print0 | sort -z | xargs -0r md5sum); }

# The player's files after a game, in home_files' order.
PLAYER_FILES=$'./.config/mugsley/settings.txt\n./.local/share/mugsley/classifica.txt\n./.local/share/mugsley/classifica.txt.lock\n./.local/state/mugsley/cout.txt'

# Every file a player's game left in HOME, one a line.
home_files() { (cd "$PLAYER_HOME" && find . -type f | sort); }

# A player without root's rights, started in a folder that stopped letting
# them look into it (its media/ cannot even be examined: Permission denied),
# still gets the help. Needs root to become another user; skipped otherwise.
help_where_media_cannot_be_examined() {  # game
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    log "note: not root or no user 'nobody': the unprivileged --help is not tried"
    return 0
  fi
  local locked=$SCRATCH/locked out
  mkdir -p "$locked/media"
  chmod 755 "$locked"
  chmod 711 "$SCRATCH"
  # The player enters the folder, then waits until it is closed to them.
  # shellcheck disable=SC2016
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    sh -c 'cd "$1" && echo entered && while [ -x . ]; do sleep 0.1; done; exec "$2" --help' sh "$locked" "$1" \
    > "$SCRATCH/help-locked.txt" 2>&1 &
  local pid=$!
  wait_until "the unprivileged player never entered $locked" grep -q entered "$SCRATCH/help-locked.txt"
  chmod 700 "$locked"
  wait "$pid"
  local status=$?
  chmod 700 "$SCRATCH"
  out=$(cat "$SCRATCH/help-locked.txt")
  [ "$status" -eq 0 ] || fail "--help where media/ cannot be examined ended with status $status: $out"
  grep -q "pictures      .*/share/games/mugsley/media$" <<<"$out" || fail "--help where media/ cannot be examined: $out"
  rm -rf "$locked"
}

# The command line: help names the player's folders, version, and an unknown
# option refused; none of them leaves a file behind.
check_command_line() {  # game
  local out status
  out=$(cd "$START_DIR" && "$1" --help) || fail "--help failed"
  grep -q "^Usage: mugsley" <<<"$out" || fail "--help shows no usage"
  grep -q "top scores    $DATA/classifica.txt$" <<<"$out" || fail "--help does not name $DATA/classifica.txt: $out"
  grep -q "log           $STATE/cout.txt$" <<<"$out" || fail "--help does not name $STATE/cout.txt"
  grep -q "space" <<<"$out" || fail "--help lists no keys"
  grep -q "settings      $CONFIG/settings.txt$" <<<"$out" || fail "--help does not name $CONFIG/settings.txt"
  grep -q "pictures      .*/share/games/mugsley/media$" <<<"$out" || fail "--help does not name the installed pictures"
  out=$(cd "$START_DIR" && "$1" --version) || fail "--version failed"
  [[ "$out" =~ ^Mugsley\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
  (cd "$START_DIR" && "$1" --frobnicate >"$SCRATCH/out.txt" 2>"$SCRATCH/err.txt")
  status=$?
  [ "$status" -eq 2 ] || fail "an unknown option exited with $status, not 2"
  [ -s "$SCRATCH/out.txt" ] && fail "an unknown option printed on standard output"
  grep -q "^Usage: mugsley" "$SCRATCH/err.txt" || fail "an unknown option did not print the usage on standard error"
  # Folders the game cannot examine are no reason to abort: one deleted
  # under the game's feet, a media/ that is a loop of links.
  mkdir -p "$SCRATCH/gone" "$SCRATCH/loop"
  ln -s media "$SCRATCH/loop/media"
  out=$(cd "$SCRATCH/gone" && rmdir "$SCRATCH/gone" && "$1" --help 2>&1) || fail "--help from a deleted folder failed: $out"
  grep -q "top scores    $DATA/classifica.txt$" <<<"$out" || fail "--help from a deleted folder: $out"
  out=$(cd "$SCRATCH/loop" && "$1" --help 2>&1) || fail "--help beside a media/ loop failed: $out"
  grep -q "pictures      .*/share/games/mugsley/media$" <<<"$out" || fail "--help beside a media/ loop: $out"
  rm -rf "$SCRATCH/loop"
  help_where_media_cannot_be_examined "$1"
  [ -z "$(home_files)" ] || fail "the command line left files in HOME: $(home_files)"
  [ "$(ls -A "$START_DIR")" = media ] || fail "the command line left files where it was started"
}

# Most of the start picture's 600x400 at (100, 50) is on screen; without its
# file the area would be bare.
start_picture_shown() {
  local differ
  shot start
  convert "$SCRATCH/start.ppm" -crop 600x400+100+50 +repage "$SCRATCH/start-area.png"
  differ=$(compare -metric AE -fuzz 12% "$SCRATCH/start-area.png" "$START_PICTURE" null: 2>&1 | cut -d' ' -f1)
  [ "${differ%.*}" -lt 24000 ] 2>/dev/null
}

# The start screen with its picture, a game to the end, a record named Bob.
# The sound setting an earlier version left beside the top scores moves to
# the settings folder on the first start; M then changes it there.
play_short_game() {  # command...
  mkdir -p "$DATA"
  printf 'sound=off\n' > "$DATA/settings.txt"
  launch_game "$@"
  # The start picture fills 600x400 at (100, 50); without its file the area
  # would be bare. Wait for the first frames to be drawn.
  wait_until "the start screen does not show its picture" start_picture_shown
  [ "$(cat "$CONFIG/settings.txt" 2>/dev/null)" = sound=off ] || fail "the old settings did not move to $CONFIG"
  [ -e "$DATA/settings.txt" ] && fail "the old settings.txt is still beside the top scores"
  if [ -n "${DESKTOP_ENTRY:-}" ]; then
    [ "$(window_class)" = "\"Mugsley\", \"$(sed -n 's/^StartupWMClass=//p' "$DESKTOP_ENTRY")\"" ] ||
      fail "the window's class $(window_class) is not the menu entry's StartupWMClass"
  fi
  key m
  wait_until "M did not keep the sound on in $CONFIG/settings.txt" grep -qx sound=on "$CONFIG/settings.txt"

  key space
  serve_until_game_over
  key b o b Return
  wait_until "Enter saved no $DATA/classifica.txt" test -s "$DATA/classifica.txt"
  close_game

  first=$(head -n1 "$DATA/classifica.txt")
  [[ "$first" =~ ^[0-9]+\ Bob\ {9}$ ]] || fail "first row is '$first'"
  [ "$(wc -l < "$DATA/classifica.txt")" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
  expected_log=$'LOG FILE FOR SUDSER GAME\nreading topscores'
  [ "$(cat "$GAME_LOG")" = "$expected_log" ] || fail "cout.txt in $STATE is not the two expected lines"
  # Only the player's files, and the replays of the game beside the table
  # (the last one, and the record's); fontconfig may keep its own cache in HOME.
  [ "$(home_files | grep -v -e '^\./\.cache/fontconfig/' -e '^\./\.local/share/mugsley/replays/')" = "$PLAYER_FILES" ] \
    || fail "files in HOME besides the player's three: $(home_files)"
  [ "$(cd "$DATA/replays" && ls | grep -E '^(last|[0-9]{5}-Bob)\.rpl$' | wc -l)" -eq 2 ] \
    || fail "the game's replays are not last.rpl and Bob's beside the table: $(ls -A "$DATA/replays" 2>&1)"
  [ "$(ls -A "$START_DIR")" = media ] && [ -z "$(ls -A "$START_DIR/media")" ] ||
    fail "the game wrote into the folder it was started from: $(ls -AR "$START_DIR")"
  [ -s "$SCRATCH/stderr.txt" ] && fail "the game complained: $(cat "$SCRATCH/stderr.txt")"
  return 0
}
