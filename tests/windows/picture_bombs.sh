# The Windows program under Wine handed tiny pictures that claim a huge size
# (tests/support/picture_bombs.py): the real GDI+ would decode them whole.
# Watched for its memory, the game opens its window, says each refusal once,
# draws nothing for them and everything else, and plays.
#   picture_bombs.sh <mugsley.exe> <xwin> <media folder>
GOOD_MEDIA=$3
bombed=$(mktemp -d /tmp/mugsley-bombed.XXXXXX)
cp -r "$GOOD_MEDIA"/. "$bombed"
source "$(dirname "$0")/wine_game.sh" "$1" "$2" "$bombed"
WATCHER=
trap '[ -n "$WATCHER" ] && kill "$WATCHER"; rm -rf "$bombed"; wineserver -k 2>/dev/null; timeout 60 wineserver -w 2>/dev/null; cleanup' EXIT
python3 "$(dirname "$0")/../support/picture_bombs.py" "$bombed" || fail "cannot make the pictures"

# The game's process in this prefix; Wine reserves too much address space for
# a ulimit, so its resident memory is watched instead, and the game killed
# past the limit.
LIMIT_KIB=1500000
game_process() {
  local pid
  for pid in $(pgrep -x mugsley.exe); do
    tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
  done
}
watch_memory() {
  local pid rss
  while :; do
    pid=$(game_process)
    if [ -n "$pid" ]; then
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      if [ "${rss:-0}" -gt "$LIMIT_KIB" ]; then
        echo "$rss" > "$SCRATCH/too_large"
        kill -9 "$pid"
      fi
    fi
    sleep 0.05
  done
}
watch_memory &
WATCHER=$!
# A failure says whether the game was killed for its memory.
eval "$(declare -f on_failure | sed '1s/on_failure/wine_on_failure/')"
on_failure() {
  [ -e "$SCRATCH/too_large" ] && log "--- the game was killed for its memory at $(cat "$SCRATCH/too_large") KiB"
  wine_on_failure
}
too_large() { [ ! -e "$SCRATCH/too_large" ] || fail "the game grew past $LIMIT_KIB KiB ($(cat "$SCRATCH/too_large") KiB): killed"; }

start_x
start_windows_game
too_large
for said in "boccale.png says it is 60000 by 60000 pixels" "level1.jpg says it is 65000 by 65000 pixels" \
  "startFrame.jpg says it is 20000 by 20000 pixels" "cliente1.png says it is 20000 by 20000 pixels"; do
  wait_stderr "$said" 1 "the refusal '$said' was never said"
done

FILL="40 151 151"
shot waiting
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 120 160 380 200)" = "$FILL" ] ||
  fail "the start picture and the first bar, refused, drew something"
[ "$("$XWIN" mean "$SCRATCH/waiting.ppm" 626 100 30 97)" != "$FILL" ] || fail "the bartender is not drawn"
key space
wait_changed waiting three 100 50 600 400 10 "space shows the countdown"
wait_until "the playfield never showed after the countdown" region_changed three playing 100 50 600 140 30
too_large
for name in boccale.png level1.jpg startFrame.jpg cliente1.png; do
  [ "$(grep -c "the picture .*$name says it is" "$SCRATCH/stderr.txt")" = 1 ] || fail "$name was not said exactly once"
done
pid=$(game_process)
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
[ -n "$peak" ] || fail "no game process to measure"
close_game
log "ok: four pictures claiming up to 65000 by 65000 refused under Wine, the game's memory at most $((peak / 1024)) MiB"
