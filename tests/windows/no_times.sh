# The Windows program where no "Times New Roman" can be found, as in a fresh
# Wine prefix on a machine without Microsoft's fonts: a prefix of its own,
# with no font replacement and no font of this machine in sight (fontconfig
# finds none). GDI+ draws nothing in a family it lacks; the game writes the
# status line, the pause card and the leaderboard in the Liberation Serif
# shipped beside the program, loaded for itself alone.
#   no_times.sh <mugsley.exe> <xwin> <media folder>
own=$(mktemp -d /tmp/mugsley-notimes.XXXXXX)
export WINEPREFIX=$own/prefix
export FONTCONFIG_FILE=$own/fonts.conf
mkdir "$own/cache"
cat > "$FONTCONFIG_FILE" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$own/cache</cachedir></fontconfig>
EOF
source "$(dirname "$0")/wine_game.sh" "$@"
trap 'wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup; rm -rf "$own"' EXIT
[ -f "$(dirname "$1")/fonts/LiberationSerif-Regular.ttf" ] || fail "no fonts/LiberationSerif-Regular.ttf beside $1"

start_x
make_plain_wine_prefix "$WINEPREFIX" || fail "the Wine prefix was not made"
# The prefix really has no Times New Roman, nor anything standing in for it.
[ "$(fc-list | wc -l)" = 0 ] || fail "fontconfig still finds fonts: $(fc-list | head -n 3)"
ls "$WINEPREFIX/drive_c/windows/Fonts" 2>/dev/null | grep -qi -e times -e liberation && fail "the prefix has a Times face"
# Neither a replacement (Wine's own key) nor a substitute stands in for it.
grep -qi '^"Times New Roman"=' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" && fail "the prefix replaces Times New Roman"
for dir in /usr/share/wine/fonts /usr/lib/wine/fonts; do
  ls "$dir" 2>/dev/null | grep -qi -e times -e tmsr -e liberation && fail "Wine brings a Times face in $dir"
done

start_windows_game
convert "$MEDIA/level1.jpg" -resize '800x550!' -depth 8 "$SCRATCH/background.ppm" ||
  fail "cannot scale the level background for reference"
convert -size 800x550 xc:black "$MEDIA/classifica.jpg" -geometry +100+50 -composite -depth 8 "$SCRATCH/panel.ppm" ||
  fail "cannot place the table's picture for reference"
written() {  # reference shot x y w h what [least difference]
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-0}" -ge "${8:-8}" ] || fail "$7: nothing written in region $3,$4 ${5}x$6 (difference $d)"
}
shot waiting
written background waiting 10 20 100 25 "the level"
written background waiting 10 50 100 25 "the score"
written background waiting 130 20 60 25 "the lives"

start_playing
# The pause card's parchment at (248, 222); its two lines on it.
card_shown() { shot paused; [ "$("$XWIN" mean "$SCRATCH/paused.ppm" 246 220 6 6)" = "246 231 193" ]; }
pause_card() {
  key Escape
  local tries
  for tries in $(seq 20); do
    card_shown && return 0
    sleep 0.2
  done
  return 1
}
wait_until "Esc never showed the pause card" pause_card
[ "$("$XWIN" mean "$SCRATCH/paused.ppm" 300 235 200 30)" != "246 231 193" ] || fail "the pause card has no title"
[ "$("$XWIN" mean "$SCRATCH/paused.ppm" 280 283 240 22)" != "246 231 193" ] || fail "the pause card has no line below"
key Escape

serve_until_game_over
# The table's picture shows where no text lies; then its texts over it.
panel_shown() { shot leaderboard; [ "$(diff_region panel leaderboard 105 55 40 40)" -le 6 ]; }
wait_until "the leaderboard never showed" panel_shown
written panel leaderboard 130 400 530 25 "the leaderboard's message"
written panel leaderboard 160 130 30 250 "the ranks 1 to 10" 5
written panel leaderboard 450 130 40 250 "the ranks 11 to 20" 5
written panel leaderboard 310 130 40 250 "the points" 5
close_game
log "ok: without Times New Roman the game wrote its texts in the Liberation Serif beside it"
