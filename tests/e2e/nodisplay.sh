# Without a display the game says why on one line and exits with status 1,
# as a player's session meets it: no SDL_VIDEODRIVER, neither DISPLAY nor
# WAYLAND_DISPLAY, with a runtime folder (a login session's) and without one
# (a bare container). Named by SDL_VIDEODRIVER, a driver that shows nothing
# still runs the game, as the headless tests ask.
GAME=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir -m 700 runtime

no_display() {  # what [VAR=value ...]
  local what=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" timeout 20 "$GAME" > out.txt 2> err.txt
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: $what: exit status $status, expected 1"; cat err.txt; exit 1; }
  lines=$(wc -l < err.txt)
  [ "$lines" -eq 1 ] || { echo "FAIL: $what: $lines lines on standard error"; cat err.txt; exit 1; }
  grep -q "window" err.txt || { echo "FAIL: $what: the message does not say what failed"; cat err.txt; exit 1; }
  grep -q "display" err.txt || { echo "FAIL: $what: the message does not say there is no display"; cat err.txt; exit 1; }
  [ ! -s out.txt ] || { echo "FAIL: $what: output on standard output"; exit 1; }
}
no_display "a login session" XDG_RUNTIME_DIR="$dir/runtime"
no_display "no runtime folder"
said=$(cat err.txt)

# Asked for by name, SDL's offscreen driver runs the game unseen: it is up
# and writing its log.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$GAME" > out.txt 2> err.txt &
game=$!
for _ in $(seq 600); do
  grep -q "LOG FILE FOR SUDSER GAME" cout.txt 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
grep -q "LOG FILE FOR SUDSER GAME" cout.txt 2>/dev/null ||
  { echo "FAIL: the offscreen driver, asked for, did not run the game"; cat err.txt; kill "$game" 2>/dev/null; exit 1; }
kill "$game"
wait "$game" 2>/dev/null
echo "ok: $said"
