# Shared by the end-to-end scenarios, the soak, the playthrough and the
# screenshots: an Xvfb server of our own, the real game started from a scratch
# folder holding media/, keys through xdotool, frames grabbed from the window.
# Usage: source lib.sh GAME [XWIN [MEDIA]]  (game binary, xwin helper, media folder)
# SCRATCH_NAME names the scratch folder; a function on_cleanup, when defined,
# runs before the folder is removed, and on_failure after a failure's output.
set -u
GAME=$(realpath "$1")
XWIN=${2:+$(realpath "$2")}
MEDIA=$(realpath "${3:-$(dirname "${BASH_SOURCE[0]}")/../../media}")
SCRATCH=$(mktemp -d "/tmp/mugsley-${SCRATCH_NAME:-e2e}.XXXXXX")
GAME_DIR=$SCRATCH           # the folder the game is started from
GAME_LOG=$SCRATCH/cout.txt  # where it logs; an installed game logs elsewhere
XVFB_PID=
GAME_PID=
WID=

log() { printf '%s\n' "$*"; }
fail() {
  log "FAIL: $*"
  [ -f "$GAME_LOG" ] && { log "--- cout.txt"; cat "$GAME_LOG"; }
  [ -f "$SCRATCH/stderr.txt" ] && { log "--- stderr"; cat "$SCRATCH/stderr.txt"; }
  if [ -n "$GAME_PID" ]; then
    kill -0 "$GAME_PID" 2>/dev/null && log "--- the program started is still running" ||
      log "--- the program started has ended"
  fi
  declare -F on_failure >/dev/null && on_failure
  exit 1
}
cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  declare -F on_cleanup >/dev/null && on_cleanup
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

# Every wait is for the condition a step needs, never for a fixed time, and
# gives up only after a generous limit: a loaded machine is slow, not wrong.
WAIT_LIMIT=${MUGSLEY_WAIT_LIMIT:-90}
# The limit for one wait: the scenario's own figure, when larger, or WAIT_LIMIT.
limit_of() { local l=${1:-0}; [ "${l%.*}" -gt "$WAIT_LIMIT" ] 2>/dev/null && echo "${l%.*}" || echo "$WAIT_LIMIT"; }
# wait_until what command...: runs the command until it succeeds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + WAIT_LIMIT))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited $WAIT_LIMIT s)"
    sleep 0.1
  done
}

# XVFB_SCREEN gives the X server another screen than 1024 by 768;
# XVFB_OPTIONS more options (-noreset keeps what a client left behind).
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/headless.sh"
start_x() {
  # shellcheck disable=SC2086
  XVFB_WAIT_LIMIT=$WAIT_LIMIT start_xvfb "$SCRATCH/display" "${XVFB_SCREEN:-1024x768x24}" ${XVFB_OPTIONS:-} ||
    fail "Xvfb did not start (waited $WAIT_LIMIT s)"
}

find_window() {
  WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | head -n1)
  [ -n "$WID" ]
}
# The window shows a first frame: something other than black. The window is
# looked up again each time: one found while the game was still starting up
# may be gone by now (a slow start under the sanitizers saw it happen).
frame_presented() {
  find_window && "$XWIN" grab "$WID" "$SCRATCH/first.ppm" 2>/dev/null &&
    [ "$("$XWIN" mean "$SCRATCH/first.ppm" 0 0 800 550)" != "0 0 0" ]
}

# Runs a command (the game, or the game wrapped in something) from the
# scratch folder and waits for its window and its first frame.
launch_game() {
  (cd "$GAME_DIR" && exec "$@" 2> "$SCRATCH/stderr.txt") &
  GAME_PID=$!
  local limit
  limit=$(limit_of "${LAUNCH_SECONDS:-0}")
  WAIT_LIMIT=$limit wait_until "no window titled 'Mugsley by Vellacourt'" find_window
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  wait_until "the window never showed a frame" frame_presented
}

# Starts the game in the scratch folder, with a copy of media/; any
# arguments go before the game (a wrapper, or env with settings).
start_game() {
  cp -r "$MEDIA" "$SCRATCH/media"
  launch_game "$@" "$GAME"
}

# Every mug served on counter 0 flies off its far end in about 1.4 s and costs
# a life; keep serving until the leaderboard reads the top scores. Space is
# ignored during the countdown, so this may start right after the first one.
serve_until_game_over() {
  local deadline=$((SECONDS + 4 * WAIT_LIMIT)) next=0
  until log_has "reading topscores"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no game over after $((4 * WAIT_LIMIT)) s of serving"
    # A mug every 1.5 s of the game's own log-free time: paced, not waited on.
    if [ "$next" -le 0 ]; then
      key space
      next=15
    fi
    sleep 0.1
    next=$((next - 1))
  done
}

# Presses space to start and waits through the countdown until the playfield
# shows; the shots countdown and playing hold its first picture and the field.
start_playing() {
  shot before-space
  key space
  wait_changed before-space countdown 100 50 600 400 0 "space shows the countdown"
  # Above their digit the countdown pictures differ from each other by a few
  # levels at most, from the playfield by far more.
  wait_until "the playfield never showed after the countdown" region_changed countdown playing 100 50 600 140 30
}

# The opening the play scenarios of every build share: space, the countdown,
# the bartender down to counter 1 and a mug served there that flies off and
# takes the third life icon. The shots waiting, playing, moved, served and
# lost hold the start picture, the field, the bartender on counter 1, the
# mug on its way and the field a life later. Arguments: the left edge and the
# width of the stretch of counter 1 the sliding mug is looked for in.
first_mug_lost() {
  shot waiting
  key space
  wait_changed waiting three 100 50 600 400 10 "space shows the countdown"
  # The digit stands in the middle of the countdown picture.
  wait_changed three two 350 200 100 140 10 "the countdown goes on"
  # Above their digit the countdown pictures differ from each other by a few
  # levels at most, from the playfield by far more.
  wait_until "the playfield never showed after the countdown" region_changed three playing 100 50 600 140 30

  # Level 1: the bartender stands at (626, 100) on counter 0 and (660, 212) on counter 1.
  key Down
  wait_changed playing moved 660 212 30 97 10 "the bartender reaches counter 1"
  expect_changed playing moved 626 100 30 97 "the bartender leaves counter 0"

  # A mug served on counter 1 starts at x 590 and slides left at 400 px/s to
  # 0, where it flies off the end.
  key space
  wait_pixels_changed moved served "$1" 228 "$2" 35 200 "a mug slides along counter 1"
  expect_same waiting playing 300 10 27 35 "three life icons"
  wait_changed playing lost 300 10 27 35 10 "the mug that flew off takes the third life icon"
}

# For long plays: a step of the game that comes late lets a mug pass through
# a customer, so on a busy machine the game and its X server go first when we
# may raise them (as root): the game at the lowest real-time priority (it
# sleeps out every frame, so it takes no more than it needs), its X server
# too. A game started under setsid has a scheduling group of its own, which
# is raised too; the caller's group is left alone.
# Runs a command at the lowest real-time priority when we may (the scripted
# player: a late look at the frame is a late serve), else as it is.
raised() {
  if chrt --rr 1 true 2>/dev/null; then chrt --rr 1 "$@"; else "$@"; fi
}

prefer_game() {
  renice -n -10 -p "$GAME_PID" "$XVFB_PID" >/dev/null 2>&1 || true
  # The game waits on its X server for every frame it shows: a starved
  # server stalls the game's steps as surely as a starved game.
  chrt --rr -a -p 1 "$GAME_PID" >/dev/null 2>&1 || true
  chrt --rr -a -p 1 "$XVFB_PID" >/dev/null 2>&1 || true
  local own game
  own=$(cut -d' ' -f1 /proc/$$/autogroup 2>/dev/null)
  game=$(cut -d' ' -f1 "/proc/$GAME_PID/autogroup" 2>/dev/null)
  if [ -n "$game" ] && [ "$game" != "$own" ]; then
    echo -10 > "/proc/$GAME_PID/autogroup" 2>/dev/null || true
  fi
}

key() { xdotool key --delay 40 "$@"; }
shot() { "$XWIN" grab "$WID" "$SCRATCH/$1.ppm" || fail "cannot grab the window"; }
# Mean absolute difference of a region between two shots, as an integer.
diff_region() { "$XWIN" diff "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "$3" "$4" "$5" "$6" | cut -d. -f1; }
expect_changed() {  # name_a name_b x y w h what
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-0}" -ge 8 ] || fail "$7: region $3,$4 ${5}x$6 did not change (difference $d)"
}
# For a small sprite in a wide region: enough pixels plainly changed.
expect_pixels_changed() {  # name_a name_b x y w h min_pixels what
  local n
  n=$("$XWIN" changed "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "$3" "$4" "$5" "$6")
  [ "${n:-0}" -ge "$7" ] || fail "$8: only ${n:-0} pixels of region $3,$4 ${5}x$6 changed"
}
expect_same() {
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-99}" -le 2 ] || fail "$7: region $3,$4 ${5}x$6 changed (difference $d)"
}
# Grabs frames until a region differs from an earlier shot, for changes whose
# moment depends on the game's own timing.
region_changed() {  # name_a new_name x y w h [least difference]
  shot "$2"
  local d
  d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6")
  [ "${d:-0}" -ge "${7:-8}" ]
}
wait_changed() {  # name_a new_name x y w h timeout_seconds what
  local limit
  limit=$(limit_of "$7")
  local WAIT_LIMIT=$limit
  wait_until "$8: region $3,$4 ${5}x$6 did not change" region_changed "$1" "$2" "$3" "$4" "$5" "$6"
}
region_same() { shot "$2"; local d; d=$(diff_region "$1" "$2" "$3" "$4" "$5" "$6"); [ "${d:-99}" -le 2 ]; }
wait_same() {  # name_a new_name x y w h what
  wait_until "$7: region $3,$4 ${5}x$6 never became the same" region_same "$1" "$2" "$3" "$4" "$5" "$6"
}
pixels_changed() {
  shot "$2"
  local n
  n=$("$XWIN" changed "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "$3" "$4" "$5" "$6")
  [ "${n:-0}" -ge "$7" ]
}
wait_pixels_changed() {  # name_a new_name x y w h min_pixels what
  wait_until "$8: fewer than $7 pixels of region $3,$4 ${5}x$6 changed" pixels_changed "$@"
}
# The game's log without line-break styles: CR LF from the Windows build.
log_lines() { tr -d '\r' < "$GAME_LOG" 2>/dev/null; }
log_has() { log_lines | grep -qx "$1"; }
wait_log() {  # text timeout_seconds
  local limit
  limit=$(limit_of "$2")
  local WAIT_LIMIT=$limit
  wait_until "cout.txt never got the line '$1'" log_has "$1"
}
# The number of lines of standard error matching a pattern reaches a count.
stderr_count_is() { [ "$(grep -c -- "$1" "$SCRATCH/stderr.txt" 2>/dev/null)" -ge "$2" ]; }
wait_stderr() {  # pattern count what
  wait_until "$3" stderr_count_is "$1" "$2"
}
# The first row of classifica.txt is a saved record of the given name.
first_row_is() { [[ "$(head -n1 "$SCRATCH/classifica.txt" 2>/dev/null)" =~ ^[0-9]+\ $1\ *$ ]]; }
# The leaderboard's card about the file, below the table: mostly parchment
# where the bottom counter of the bar shows otherwise.
card_shown() {
  shot card
  local r g
  read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/card.ppm" 120 462 560 76)"
  [ "${r%.*}" -ge 200 ] && [ "${g%.*}" -ge 180 ]
}
card_gone() { ! card_shown; }
# Types a name on the leaderboard and confirms it.
type_name() { key "$@" Return; }
# Names the record with the letters given and waits for it to be saved: the
# first row of classifica.txt, twenty rows in all.
#   save_record NAME letter...
save_record() {
  local name=$1
  shift
  type_name "$@"
  wait_until "the record was not saved as $name" first_row_is "$name"
  local first
  first=$(head -n1 "$SCRATCH/classifica.txt" 2>/dev/null)
  [[ "$first" =~ ^[0-9]+\ $name\ {$((12 - ${#name}))}$ ]] || fail "the record was not saved: first row '$first'"
  [ "$(wc -l < "$SCRATCH/classifica.txt")" -eq 20 ] || fail "classifica.txt does not hold 20 rows"
}

# The flags of unshare under which a private mount namespace can run the
# shell commands given (with the scratch folder as $1): as root, or as a
# user mapped to root. Fails when there are none.
#   ns=$(mount_namespace 'mount ...') || skip
mount_namespace() {
  local flags
  for flags in "--mount" "--user --map-root-user --mount"; do
    # shellcheck disable=SC2086
    if unshare $flags sh -c "$1" sh "$SCRATCH" 2>/dev/null; then
      echo "$flags"
      return 0
    fi
  done
  return 1
}

# The window carries a picture among its icons (_NET_WM_ICON, which docks and
# task switchers draw) at the picture's size: its opaque pixels within a few
# levels, as a system that scales or premultiplies may leave them.
window_icon_is() {  # png
  local size
  size=$(identify -format '%w' "$1") || fail "cannot read $1"
  awk -v want="$size" '
    FNR == 1 { file++ }
    file == 1 && match($0, /^[0-9]+,[0-9]+: \(([0-9]+),([0-9]+),([0-9]+),([0-9]+)/) {
      split(substr($0, 1, index($0, ":") - 1), xy, ",")
      s = substr($0, index($0, "(") + 1); sub(/\).*/, "", s); split(s, c, ",")
      k = xy[2] * want + xy[1]; pr[k] = c[1]; pg[k] = c[2]; pb[k] = c[3]; pa[k] = c[4]; next
    }
    file == 2 && NF { v[n++] = $1 }
    END {
      for (i = 0; i + 2 <= n; i += 2 + w * h) {
        w = v[i]; h = v[i + 1]
        if (w != want || h != want) continue
        checked = bad = 0
        for (k = 0; k < w * h; k++) {
          if (pa[k] < 250) continue
          p = v[i + 2 + k]; a = int(p / 16777216) % 256; r = int(p / 65536) % 256; g = int(p / 256) % 256; b = p % 256
          checked++
          if (a < 200 || (r - pr[k])^2 > 576 || (g - pg[k])^2 > 576 || (b - pb[k])^2 > 576) bad++
        }
        if (checked > 0 && bad * 50 <= checked) exit 0
      }
      exit 1
    }' <(convert "$1" -depth 8 txt:-) <(xprop -id "$WID" -notype 32c _NET_WM_ICON | sed 's/^[^=]*=//' | tr ',' '\n' | tr -d ' ')
}
# The X11 class of the window: what a desktop file's StartupWMClass names.
window_class() { xprop -id "$WID" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p'; }

# Each picture named said exactly once on the game's standard error, as
# `how` ("says it is", "is left out"), however often it was asked for.
said_once() {  # how name...
  local how=$1 name
  shift
  for name in "$@"; do
    [ "$(grep -c "the picture .*/$name $how" "$SCRATCH/stderr.txt")" = 1 ] || fail "$name was not said exactly once"
  done
}
# The game's peak memory so far in PEAK (KiB), failing at LIMIT KiB or more.
peak_below() {  # limit_kib
  PEAK=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status")
  [ -n "$PEAK" ] && [ "$PEAK" -lt "$1" ] || fail "the game's memory reached ${PEAK:-?} KiB"
}

# Closes the window as a window manager would and expects a clean exit 0.
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
close_game() {
  "$XWIN" close "$WID"
  wait_until "the game is still running after its window was closed" game_gone
  wait "$GAME_PID"
  local status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

# A game played to the top scores and saved as Bob's, as the replay
# scenarios begin: SCORE is then its score and ROW its replay in replays/,
# which is waited for.
play_a_recorded_record() {
  key space
  key Down Down Up
  serve_until_game_over
  save_record Bob b o b
  SCORE=$(head -n1 "$SCRATCH/classifica.txt" | cut -d' ' -f1)
  ROW=$(printf 'replays/%05d-Bob.rpl' "$SCORE")
  wait_until "no replay of the record's game in $ROW" test -s "$SCRATCH/$ROW"
}
# A replay watched in the window: its mark, a small parchment card in the
# top right corner, shows; 4 changes the speed it names.
watch_the_mark_at_1x_then_4x() {
  mark_shows() {
    shot watch
    local r g
    read -r r g _ <<<"$("$XWIN" mean "$SCRATCH/watch.ppm" 620 30 160 20)"
    [ "${r%.*}" -ge 190 ] && [ "${g%.*}" -ge 170 ]
  }
  wait_until "the replay mark does not show" mark_shows
  shot at1x
  key 4
  mark_at4x() { shot at4x; [ "$(diff_region at1x at4x 740 20 55 40)" -ge 4 ]; }
  wait_until "4 does not change the mark's speed" mark_at4x
}
