# A whole game of the Windows program under Wine, as a player meets it: the
# window, the countdown, a change of counter, serving, losing every life, a
# record named and saved in Windows text form, back to the start, a clean exit.
source "$(dirname "$0")/wine_game.sh" "$@"
start_x
start_windows_game

read -r w h < <(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {split($2, g, "x"); print g[1], g[2]}')
[ "$w" = 800 ] && [ "$h" = 550 ] || fail "client area is ${w}x$h, not 800x550"
wait_log "LOG FILE FOR SUDSER GAME" 10
# The title bar, Alt+Tab and the taskbar show the window class's icon, which
# Wine hands to X as the window's icon.
window_icon_is "$MEDIA/icons/mugsley-32.png" || fail "the window does not carry the game's icon"

first_mug_lost 400 217

key Up
serve_until_game_over
[ -f "$SCRATCH/classifica.txt" ] && fail "the table was written before the name was confirmed"
wait_changed waiting leaderboard 100 50 600 400 10 "the leaderboard covers the playfield"

key b o b Return
# The table appears whole: it is written aside and moved into place.
wait_file "$SCRATCH/classifica.txt" 10 "Enter did not save classifica.txt"
first=$(head -n1 "$SCRATCH/classifica.txt")
[[ "$first" =~ ^[0-9]+\ Bob\ {9}$'\r'$ ]] || fail "first row is '$first', expected the score, a blank, 'Bob' padded to 12 and CR LF"
score=${first%% *}
cmp -s <(printf '%s Bob         \r\n' "$score"; for _ in $(seq 19); do printf '0  \r\n'; done) "$SCRATCH/classifica.txt" ||
  fail "classifica.txt bytes: $(od -c "$SCRATCH/classifica.txt" | head)"
[ -z "$(find "$SCRATCH" -maxdepth 1 -name 'classifica.txt?*' ! -name classifica.txt.lock)" ] || fail "a temporary file was left beside classifica.txt"

key space
wait_same waiting again 100 50 600 400 "space brings back the start picture"
expect_same waiting again 0 0 400 90 "score 0, level 1 and three lives again"

close_game
cmp -s <(printf 'LOG FILE FOR SUDSER GAME\r\nreading topscores\r\ndifficolta: 1 clienti: 1000\r\n') "$SCRATCH/cout.txt" ||
  fail "cout.txt is not the three expected lines, each ending in CR LF"
log "ok: record of $score points saved"
