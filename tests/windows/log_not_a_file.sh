# cout.txt beside the Windows program that is no plain file of its own, as a
# Linux player's Wine folder may hold: a pipe nobody reads, a link to another
# file. The game starts, says once on standard error that it plays on
# without the log, plays, leaves the pipe a pipe and the other file as it
# was, and exits cleanly.
source "$(dirname "$0")/wine_game.sh" "$@"
NOTES="the player's notes, never to be emptied"
start_x
cp -r "$MEDIA" "$SCRATCH/media"

for kind in pipe link; do
  rm -f "$SCRATCH/cout.txt" "$SCRATCH/stderr.txt"
  case $kind in
    pipe) mkfifo "$SCRATCH/cout.txt"; why="it is not a plain file" ;;
    link) printf '%s\n' "$NOTES" > "$SCRATCH/notes.txt" && ln -s notes.txt "$SCRATCH/cout.txt"
          why="it is a link, and the file it leads to is not emptied" ;;
  esac
  launch_game "$WINE_RUN" "$GAME"
  wait_drawn
  line="cout.txt: $why; playing on without the log"
  [ "$(tr -d '\r' < "$SCRATCH/stderr.txt" | grep -c "^mugsley: cannot write the log .*$line\$")" -eq 1 ] ||
    fail "$kind: not said once on standard error: $line"
  shot before-space
  key space
  wait_changed before-space countdown 100 50 600 400 0 "$kind: space does not start the countdown"
  close_game
  case $kind in
    pipe) [ -p "$SCRATCH/cout.txt" ] || fail "the pipe is no longer a pipe" ;;
    link) [ "$(cat "$SCRATCH/notes.txt")" = "$NOTES" ] || fail "the file the log's link leads to was changed" ;;
  esac
done
log "ok: a log that is a pipe or a link holds nothing up and empties nothing"
