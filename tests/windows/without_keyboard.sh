# The Windows program under Wine played from start to quit without a
# keyboard (tests/e2e/without_keyboard.sh): with its test pad, or with a mouse.
#   without_keyboard.sh pad|pointer mugsley.exe xwin media [xinput1_4.dll]
way=$1
shift
source "$(dirname "$0")/wine_game.sh" "$1" "$2" "$3"
source "$(dirname "$0")/../e2e/without_keyboard.sh"
TABLE_LINE_END=$'\r\n'
start_x
# A copy of the game beside its pictures, a portable one, so its files are here.
cp "$GAME" "$SCRATCH/mugsley.exe"
GAME=$SCRATCH/mugsley.exe
touch "$SCRATCH/portable.txt"
if [ "$way" = pad ]; then
  cp "$4" "$SCRATCH/"
  FEED=$SCRATCH/pad.txt
  : > "$FEED"
  MUGSLEY_TEST_GAMEPAD_FEED=$(winepath -w "$FEED" 2>/dev/null)
  export MUGSLEY_TEST_GAMEPAD_FEED
  # The pad beside the game rather than Wine's own XInput.
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}xinput1_4=n"
  pad() { printf '%s\n' "$@" >> "$FEED"; }
fi
start_windows_game
if [ "$way" = pad ]; then pad_plays_a_game; else pointer_plays_a_game; fi
log "ok: a game played, a record named and saved, and the game quit, with a $way alone"
