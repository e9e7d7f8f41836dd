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

start_x
cp -r "$MEDIA" "$SCRATCH/media"
export SDL_DISKAUDIOFILE="$SCRATCH/first.raw"
launch_game "$GAME"
key space
sleep 3.6
serve_until_game_over
sleep 0.5
key m a x   # on the name entry M is a letter, not the mute
sleep 0.3
key Return
sleep 0.5
[ -f "$SCRATCH/settings.txt" ] && fail "M on the name entry changed the sound setting"
grep -q '^[0-9]* Max ' "$SCRATCH/classifica.txt" || fail "the name typed was not Max: $(head -n1 "$SCRATCH/classifica.txt")"
key space
sleep 0.4
key m
sleep 0.3
[ "$(cat "$SCRATCH/settings.txt" 2>/dev/null)" = "sound=off" ] || fail "M did not keep sound=off in settings.txt"
key space   # a muted countdown
sleep 3.6
key space
sleep 0.5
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
key space
sleep 3.6
shot muted
key m
sleep 0.2
shot soundOn
expect_changed muted soundOn 400 18 200 36 "M shows the sound is on again"
key space
sleep 2.5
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
