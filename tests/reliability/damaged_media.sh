# Damaged pictures as a player would meet them: a JPEG cut short, a PNG cut
# short, an empty file and a text file under picture names. The game starts,
# draws nothing for each of them and everything else, plays to the end, saves
# the record and closes cleanly.
#   damaged_media.sh <game> <xwin> <media folder>
GOOD_MEDIA=$3
damaged=$(mktemp -d /tmp/mugsley-damaged.XXXXXX)
cp -r "$GOOD_MEDIA"/. "$damaged"
source "$(dirname "$0")/../e2e/lib.sh" "$1" "$2" "$damaged"
trap 'rm -rf "$damaged"; cleanup' EXIT

cut_to() { head -c "$2" "$GOOD_MEDIA/$1" > "$damaged/$1"; }
cut_to startFrame.jpg $(($(stat -c %s "$GOOD_MEDIA/startFrame.jpg") / 3))   # the start picture
cut_to boccale.png $(($(stat -c %s "$GOOD_MEDIA/boccale.png") / 2))         # mugs and life icons
: > "$damaged/cliente1.png"                                                   # customers wanting one beer
echo "this is not a picture" > "$damaged/classifica.jpg"                      # the leaderboard panel
echo "neither is this" > "$damaged/faccina2.png"

# What the window shows where nothing is drawn over the level: its background,
# scaled to the playfield.
convert "$GOOD_MEDIA/level1.jpg" -resize '800x550!' -depth 8 "$SCRATCH/background.ppm" ||
  fail "cannot scale the level background for reference"
like_background() {  # shot x y w h what
  local d
  d=$(diff_region background "$1" "$2" "$3" "$4" "$5")
  [ "${d:-99}" -le 6 ] || fail "$6: region $2,$3 ${4}x$5 is not the bare background (difference $d)"
}
over_background() {  # shot x y w h what [least difference]
  local d
  d=$(diff_region background "$1" "$2" "$3" "$4" "$5")
  [ "${d:-0}" -ge "${7:-8}" ] || fail "$6: nothing drawn in region $2,$3 ${4}x$5 (difference $d)"
}

start_x
start_game
# The pictures that did not load, said once, with where they were looked for.
SAID="mugsley: 5 of the 18 pictures did not load from $GAME_DIR/media: cliente1.png, boccale.png, startFrame.jpg, faccina2.png and 1 more"
wait_log "$SAID" 10
[ "$(grep -cxF -- "$SAID" "$SCRATCH/stderr.txt")" = 1 ] || fail "standard error does not say once which pictures did not load"
shot waiting
like_background waiting 120 160 380 200 "the start picture cut short draws nothing"
like_background waiting 200 10 127 35 "the life icons cut short draw nothing"
over_background waiting 10 20 100 25 "the level is written"
over_background waiting 626 100 30 97 "the bartender stands at counter 0"

key space
wait_changed waiting three 100 50 600 400 0 "the countdown pictures show"
wait_until "the playfield shows after the countdown" region_changed three playing 100 50 600 140 30

key Down
left_counter_0() { shot moved; local d; d=$(diff_region background moved 626 110 30 80); [ "${d:-99}" -le 6 ]; }
wait_until "the bartender never left counter 0" left_counter_0
over_background moved 660 212 30 97 "the bartender reached counter 1"

# Mugs nobody can see still fly off and cost lives.
serve_until_game_over
message_shown() { shot leaderboard; local d; d=$(diff_region background leaderboard 130 400 530 25); [ "${d:-0}" -ge 8 ]; }
wait_until "the leaderboard message never showed" message_shown
# Thin text on a busy background: the ranks of a column move the mean a little,
# the message line more.
over_background leaderboard 160 130 30 250 "the ranks 1 to 10 are written" 5
over_background leaderboard 450 130 40 250 "the ranks 11 to 20 are written" 5
over_background leaderboard 130 400 530 25 "the message asks for a name"
like_background leaderboard 105 55 50 40 "the panel that is a text file draws nothing"

save_record Bob b o b

key space
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: the damaged pictures drew nothing, the rest of the game played and saved"
