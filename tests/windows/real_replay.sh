# A real game played by the Linux game in Xvfb to the top scores, a name
# saved (Bob, from 340 points on): its row's replay replays/<score>-Bob.rpl
# is checked on every build. --verify under Linux, under Wine (mugsley.exe)
# and in the WebAssembly build under node (replay_cross.js) gives the same
# digest and score, frame for frame the same values (a difference names the
# first frame that differs and what); and mugsley.exe --replay under Wine
# plays the same game: its mark (the row's name and score) and its last
# frame as the Linux game's --replay shows them.
#   real_replay.sh mugsley.exe xwin media LINUX_CROSS WEB_CROSS_JS
#   MUGSLEY_SHOTS, when set, is a folder that keeps a Windows frame watched
#   at 4x (docs/replay-watched-windows.png).
LINUX_CROSS=$(realpath "$4") WEB_CROSS=$(realpath "$5")
source "$(dirname "$0")/wine_game.sh" "$1" "$2" "$3"
LINUX_GAME=$(realpath "$(dirname "$XWIN")/../../mugsley")
for f in "$LINUX_GAME" "$LINUX_CROSS" "$WEB_CROSS"; do
  [ -e "$f" ] || fail "$f is not built (make test-build builds every tree)"
done
start_x
cp -r "$MEDIA" "$SCRATCH/media"

# The Linux game, as a player plays it.
WIN_GAME=$GAME
launch_game env MUGSLEY_TEST_POINTS=340 "$LINUX_GAME"
play_a_recorded_record
close_game
row=$ROW score=$SCORE
[ "$score" -ge 340 ] || fail "the record's score $score is below the 340 it began from"

# --verify on each build, the frames each played beside it.
cd "$SCRATCH" || fail "no scratch folder"
"$LINUX_GAME" --verify "$row" --frames linux-frames.txt > linux.txt 2>&1 || fail "Linux --verify: $(cat linux.txt)"
timeout 300 "$WINE_RUN" "$WIN_GAME" --verify "$row" --frames windows-frames.txt > windows.txt 2> wine-stderr.txt ||
  fail "Windows --verify (status $?): $(cat windows.txt wine-stderr.txt)"
node --no-experimental-fetch "$WEB_CROSS" verify "$row" web-frames.txt 2> web.txt || fail "the WebAssembly build's verify: $(cat web.txt)"
sed -i 's/\r$//' windows.txt windows-frames.txt
"$LINUX_CROSS" names 2> names.txt

# first_difference A B: "frame N: NAME is X there, Y here" for the first
# value that differs (each line "N values...", the frame time left out),
# nothing when the two are the same.
values() { sed 's/ t=[^ ]*//' "$1"; }
first_difference() {
  awk -v names=names.txt 'BEGIN { while ((getline n < names) > 0) name[++k] = n }
    NR == FNR { a[FNR] = $0; na = FNR; next }
    { if (a[FNR] != $0) { split(a[FNR], x, " "); split($0, y, " ");
        for (i = 2; i <= NF || i <= length(x); i++) if (x[i] != y[i]) {
          printf "frame %s: %s is %s there, %s here\n", $1, name[i - 1], x[i], y[i]; exit } }
      if (FNR > na) { printf "frame %s: the recording ended there\n", $1; exit } }
    END { if (FNR < na) printf "frame %d: it ends here, frames go on there\n", FNR + 1 }' <(values "$1") <(values "$2")
}
for b in windows web; do
  diff=$(first_difference linux-frames.txt $b-frames.txt)
  [ -z "$diff" ] || fail "the Linux game's record plays otherwise on $b than on Linux: $diff"
done
# The frame times too, between the two games.
if ! cmp -s linux-frames.txt windows-frames.txt; then
  fail "the frame times differ on Windows from frame $(cmp linux-frames.txt windows-frames.txt | sed -n 's/.*line \([0-9]*\).*/\1/p')"
fi
cmp -s linux.txt windows.txt || fail "Windows --verify says $(cat windows.txt) / Linux says $(cat linux.txt)"
digest=$(sed -n 's/^digest \([0-9a-f]*\)$/\1/p' linux.txt)
grep -qx "final score $score, level [0-9]*" linux.txt || fail "--verify does not say the table's score $score: $(cat linux.txt)"
grep -q "^final score $score, level [0-9]*, digest $digest$" web.txt ||
  fail "the WebAssembly build ends otherwise: $(cat web.txt) / Linux: $(tr '\n' ' ' < linux.txt)"
log "verified alike on Linux, Windows and WebAssembly: $score points, $(wc -l < linux-frames.txt) frames, digest $digest"

# Watched at 4x to its end in one build, then the other: the mark names the
# row and its score, the last frame is the game's end. The two draw the same
# pictures, their text in the faces each system maps the game's fonts to.
watched_to_the_end() {  # name command...
  local name=$1
  shift
  GAME_DIR=$SCRATCH launch_game "$@" --replay "$row"
  wait_drawn
  mark() {
    shot "$name-mark"
    local r g
    read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/$name-mark.ppm" 620 30 160 20)"
    [ "${r%.*}" -ge 190 ] && [ "${g%.*}" -ge 170 ]
  }
  wait_until "$name: the replay mark does not show" mark
  key 4
  at4x() { shot "$name-4x"; [ "$(diff_region "$name-mark" "$name-4x" 740 20 55 40)" -ge 4 ]; }
  wait_until "$name: 4 does not change the mark's speed" at4x
  # Ended: the game's last frame, its top scores' panel (dark purple at
  # its left), and the mark no longer changing.
  ended() {
    shot "$name-end"
    local r g b
    read -r r g b <<<"$("$XWIN" mean "$SCRATCH/$name-end.ppm" 120 380 20 20)"
    [ "${r%.*}" -le 60 ] && [ "${g%.*}" -le 50 ] && [ "${b%.*}" -le 70 ] || return 1
    sleep 0.3
    shot "$name-end2"
    [ "$(diff_region "$name-end" "$name-end2" 0 0 800 550)" -le 0 ]
  }
  wait_until "$name: the replay does not come to its end" ended
  key Escape
  wait_until "$name: Esc did not leave the replay" game_gone
  wait "$GAME_PID"
  local status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "$name: the watched replay ended with status $status"
}
watched_to_the_end linux "$LINUX_GAME"
watched_to_the_end windows "$WINE_RUN" "$WIN_GAME"
[ -n "${MUGSLEY_SHOTS:-}" ] && cp "$SCRATCH/windows-4x.ppm" "$MUGSLEY_SHOTS/windows-replay-from-linux.ppm"
# The same last frame: the level's picture, the bartender, the lives and the
# score in the status line, the table; text set in each system's faces
# differs by a few levels on average, another game's end by far more.
frame=$(diff_region linux-end windows-end 0 0 800 550)
[ "$frame" -le 6 ] || fail "the Windows game's last frame of the replay is not the Linux game's (differs by $frame)"
# The mark: as wide as the Linux game's ("replay  Bob  370  ended: Esc
# leaves", the card as wide as its text), within what the two faces make of
# it; a name or a score of another length moves its left edge further.
mark_left() {  # the mark's left edge: its parchment followed leftwards from its right end, below the text
  python3 - "$SCRATCH/$1.ppm" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:
    while d[at:at + 1].isspace(): at += 1
    end = at
    while not d[end:end + 1].isspace(): end += 1
    fields.append(d[at:end]); at = end
width = int(fields[1]); at += 1
row = d[at + 53 * width * 3: at + 54 * width * 3]
parchment = lambda x: row[3 * x] >= 225 and row[3 * x + 1] >= 205 and row[3 * x + 2] >= 160
x = 788
while x > 400 and parchment(x - 1): x -= 1
print(x)
PY
}
left_linux=$(mark_left linux-end) left_windows=$(mark_left windows-end)
[ "$left_linux" -gt 400 ] && [ "$left_linux" -lt 700 ] && [ "$left_windows" -gt 400 ] || fail "no mark over the replay's end (left edges $left_linux, $left_windows)"
shift_px=$((left_windows - left_linux))
[ "${shift_px#-}" -le 10 ] || fail "the Windows mark is not the Linux one's: its left edge at $left_windows, the Linux game's at $left_linux"
log "ok: watched under Wine as on Linux: the last frames differ by $frame, the marks' left edges at $left_windows and $left_linux"
