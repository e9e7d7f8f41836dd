# cout.txt that is no plain file of its own, in a clone's folder and in the
# state folder of an installed game: a pipe nobody reads (which held up the
# start for ever), a link to another file (which emptied it). The game
# starts, says once on standard error that it plays on without the log,
# plays, leaves the pipe a pipe and the other file as it was, and exits
# cleanly.
#   log_not_a_file.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"
# Test machines have no sound card: SDL's silent output keeps the sound
# library's complaints off the standard error counted below.
export SDL_AUDIODRIVER=dummy
NOTES="the player's notes, never to be emptied"
start_x

# The game plays: space starts the countdown.
plays() {
  shot before-space
  key space
  wait_changed before-space countdown 100 50 600 400 0 "space does not start the countdown"
}
said_once() {  # path why
  local line="mugsley: cannot write the log $1: $2; playing on without the log"
  [ "$(grep -cxF -- "$line" "$SCRATCH/stderr.txt")" -eq 1 ] || fail "not said once on standard error: $line"
  [ "$(grep -c . "$SCRATCH/stderr.txt")" -eq 1 ] || fail "more on standard error: $(cat "$SCRATCH/stderr.txt")"
}
# What the case left: the pipe still a pipe, the other file untouched.
left_alone() {  # log path, kind
  case $2 in
    pipe) [ -p "$1" ] || fail "$1 is no longer a pipe" ;;
    link) [ "$(cat "$SCRATCH/notes.txt")" = "$NOTES" ] || fail "the file the log's link leads to was changed" ;;
  esac
}
make_log() {  # path kind
  rm -f "$1"
  case $2 in
    pipe) mkfifo "$1" ;;
    link) printf '%s\n' "$NOTES" > "$SCRATCH/notes.txt" && ln -s "$SCRATCH/notes.txt" "$1" ;;
  esac
}
why_of() {
  case $1 in
    pipe) echo "it is a pipe, not a plain file" ;;
    link) echo "it is a link, and the file it leads to is not emptied" ;;
  esac
}

# A clone's game, its files in the folder it starts from.
cp -r "$MEDIA" "$SCRATCH/media"
for kind in pipe link; do
  make_log "$SCRATCH/cout.txt" "$kind"
  launch_game "$GAME"
  said_once "$SCRATCH/cout.txt" "$(why_of "$kind")"
  plays
  close_game
  left_alone "$SCRATCH/cout.txt" "$kind"
done

# An installed game: the binary in a tree of its own beside its pictures,
# the player's folders in a fresh HOME.
INSTALLED=$SCRATCH/usr
mkdir -p "$INSTALLED/games" "$INSTALLED/share/games/mugsley"
cp "$GAME" "$INSTALLED/games/mugsley"
cp -r "$MEDIA" "$INSTALLED/share/games/mugsley/media"
export HOME=$SCRATCH/home
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME
STATE=$HOME/.local/state/mugsley
mkdir -p "$STATE" "$SCRATCH/elsewhere"
GAME_DIR=$SCRATCH/elsewhere
for kind in pipe link; do
  make_log "$STATE/cout.txt" "$kind"
  launch_game "$INSTALLED/games/mugsley"
  said_once "$STATE/cout.txt" "$(why_of "$kind")"
  plays
  close_game
  left_alone "$STATE/cout.txt" "$kind"
done
log "ok: a log that is a pipe or a link holds nothing up and empties nothing"
