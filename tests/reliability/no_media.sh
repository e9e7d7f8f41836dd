# The game started from a folder without media/: no picture at all. It says
# where it looked for them, still opens, writes its texts over the plain fill colour, plays a whole game on the
# keyboard, shows and saves the table, and closes cleanly.
#   no_media.sh <game> <xwin> <media folder, unused>
source "$(dirname "$0")/../e2e/lib.sh" "$@"

FILL="40 151 151"  # what the frame is filled with before anything is drawn
is_fill() {  # shot x y w h what
  local mean
  mean=$("$XWIN" mean "$SCRATCH/$1.ppm" "$2" "$3" "$4" "$5")
  [ "$mean" = "$FILL" ] || fail "$6: region $2,$3 ${4}x$5 averages $mean, not the bare fill $FILL"
}
not_fill() {
  local mean
  mean=$("$XWIN" mean "$SCRATCH/$1.ppm" "$2" "$3" "$4" "$5")
  [ "$mean" != "$FILL" ] || fail "$6: nothing drawn in region $2,$3 ${4}x$5"
}

start_x
[ ! -e "$SCRATCH/media" ] || fail "the scratch folder already has media/"
launch_game "$GAME"  # no media/ in the scratch folder
# Said once, on standard error and in the log right after its first line:
# where the pictures were looked for.
SAID="mugsley: no pictures: they are looked for in $GAME_DIR/media, which is not there; the game shows without them"
wait_log "$SAID" 10
[ "$(grep -cxF -- "$SAID" "$SCRATCH/stderr.txt")" = 1 ] || fail "standard error does not say once where the pictures were looked for"
[ "$(log_lines | head -n2)" = "LOG FILE FOR SUDSER GAME
$SAID" ] || fail "cout.txt does not begin with its first line and where the pictures were looked for"
shot waiting
is_fill waiting 100 90 600 360 "no background, start picture or bartender"
not_fill waiting 10 20 100 25 "the level is written"
not_fill waiting 10 50 100 25 "the score is written"

key space
key Down Up
serve_until_game_over
drawn() { shot "$1"; [ "$("$XWIN" mean "$SCRATCH/$1.ppm" "$2" "$3" "$4" "$5")" != "$FILL" ]; }
wait_until "the leaderboard message never showed" drawn leaderboard 130 400 530 25
not_fill leaderboard 160 130 30 250 "the ranks 1 to 10 are written"

save_record Bob b o b

key space
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: without media/ the game played, drew its texts and saved the record"
