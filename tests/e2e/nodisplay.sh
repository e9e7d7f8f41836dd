# Without a display the game says why on one line and exits with status 1.
GAME=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$GAME" > out.txt 2> err.txt
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; cat err.txt; exit 1; }
lines=$(wc -l < err.txt)
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error"; cat err.txt; exit 1; }
grep -q "window" err.txt || { echo "FAIL: the message does not say what failed"; cat err.txt; exit 1; }
[ ! -s out.txt ] || { echo "FAIL: output on standard output"; exit 1; }
echo "ok: $(cat err.txt)"
