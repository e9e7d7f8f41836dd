# The sounds of a whole game as a player hears them, through SDL's disk audio
# driver: the countdown, serving until the last life is gone, the record and
# the name typed; then M mutes, the setting is kept, and the next start is
# silent.
source "$(dirname "$0")/lib.sh" "$@"
SCAN=$(realpath "$4")
export SDL_AUDIODRIVER=disk

scan() {  # raw output -> $SCRATCH/scan.txt, "seconds name" lines
  "$SCAN" "$1" "$MEDIA/sounds" > "$SCRATCH/scan.txt" || {
    [ -n "${SOUND_KEEP:-}" ] && cp "$1" "$SOUND_KEEP"
    fail "unrecognised sound in the output: $(tr '\n' ' ' < "$SCRATCH/scan.txt")"
  }
}
heard() { cut -d' ' -f2 "$SCRATCH/scan.txt" | tr '\n' ' '; }
# The sounds of an output the game is still writing end with the given names,
# the last of them played to its end (the disk driver writes in real time, and
# muting cuts what still plays).
heard_so_far_ends() {  # raw output, names
  local found names
  found=$("$SCAN" "$1" "$MEDIA/sounds" --settled 2>/dev/null) || return 1
  names=$(cut -d' ' -f2 <<< "$found" | tr '\n' ' ')
  [[ "$names" == *"$2 " ]]
}
heard_so_far_has() {  # raw output, name
  "$SCAN" "$1" "$MEDIA/sounds" 2>/dev/null | cut -d' ' -f2 | grep -qx "$2"
}
settings_are() { [ "$(cat "$SCRATCH/settings.txt" 2>/dev/null)" = "$1" ]; }
# Counter 0's mug slides left from the bartender at (626, 100) in level 1.
MUG_ROW="0 116 583 35"

start_x
cp -r "$MEDIA" "$SCRATCH/media"
export SDL_DISKAUDIOFILE="$SCRATCH/first.raw"
launch_game "$GAME"
# Serving starts on the playfield: a space held over from the countdown would
# serve in the very frame of the "go", and the two sounds would start together.
start_playing
serve_until_game_over
key m a x   # on the name entry M is a letter, not the mute
key Return
wait_until "the name typed was not saved as Max" first_row_is Max
[ -f "$SCRATCH/settings.txt" ] && fail "M on the name entry changed the sound setting"
grep -q '^[0-9]* Max ' "$SCRATCH/classifica.txt" || fail "the name typed was not Max: $(head -n1 "$SCRATCH/classifica.txt")"
wait_until "the typing was never heard whole" heard_so_far_ends "$SCRATCH/first.raw" "newRecord key key key"
key space
key m
wait_until "M did not keep sound=off in settings.txt" settings_are sound=off
start_playing   # a muted countdown
key space
wait_pixels_changed playing muted_mug $MUG_ROW 200 "space serves a mug after the muted countdown"
close_game

scan "$SCRATCH/first.raw"
heard=$(heard)
log "heard: $heard"
# The countdown, then play: every lost life is a smash or a customer at the
# tap, the third one with the game over in the same block; then the record
# and one key for each letter; nothing once muted.
pattern='^tick tick tick go ((served|caught|left|levelComplete) )*'
pattern+='((smashed|reachedTap) ((served|caught|left|levelComplete) )*){2}'
pattern+='(smashed|reachedTap) gameOver newRecord key key key $'
[[ "$heard" =~ $pattern ]] || fail "the sounds of the game were not as expected: $heard"
[[ "$heard" == *served* ]] || fail "no mug was heard being served"
third=$(grep -E ' (smashed|reachedTap)$' "$SCRATCH/scan.txt" | tail -n1 | cut -d' ' -f1)
over=$(grep ' gameOver$' "$SCRATCH/scan.txt" | cut -d' ' -f1)
[ "$third" = "$over" ] || fail "the game over sounded at $over s, the last life was lost at $third s"

# Started again, the game remembers the mute: the countdown is silent; M
# brings the sound back for the next mug.
export SDL_DISKAUDIOFILE="$SCRATCH/second.raw"
launch_game "$GAME"
start_playing
shot muted
key m
# The notice stands on a small card in the top right corner.
wait_changed muted soundOn 680 20 120 42 10 "M shows the sound is on again"
key space
wait_until "after M the mug served was not heard" heard_so_far_has "$SCRATCH/second.raw" served
close_game
[ "$(cat "$SCRATCH/settings.txt")" = "sound=on" ] || fail "M did not keep sound=on"
scan "$SCRATCH/second.raw"
heard=$(heard)
log "heard after a muted start: $heard"
# Customers come at random, so only the countdown's silence and the mug are sure.
[[ "$heard" =~ ^((served|caught|left|smashed|reachedTap|levelComplete|gameOver)\ )*$ ]] \
  || fail "the muted countdown was heard: $heard"
[[ "$heard" == *served* ]] || fail "after M the mug served was not heard: $heard"
log "ok: the sounds of a game, the mute kept across starts"
