# The Windows program under Wine with a record the disk refused, a mouse
# alone (tests/e2e/without_keyboard.sh tells the story): the question's first
# line saves it once the table can be written, or its second drops it and the
# game plays again.
#   pending_record.sh retry|drop mugsley.exe xwin media
way=$1
shift
source "$(dirname "$0")/wine_game.sh" "$@"
source "$(dirname "$0")/../e2e/without_keyboard.sh"
TABLE_LINE_END=$'\r\n'
start_x
mkdir "$SCRATCH/classifica.txt"
start_windows_game
pointer_keeps_a_refused_record "$way"
close_game
log "ok: a refused record waited for the player, who chose to $way it by clicks"
