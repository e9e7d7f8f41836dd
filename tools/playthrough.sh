#!/usr/bin/env bash
# One whole game under the scripted player, as a player who wins: from the
# start screen through the six bars into the levels past the last one, a while
# there, then the lives let go, a name typed on the leaderboard and the saved
# table checked. Fails if the game stalls, loops on a level, dies, or does not
# close cleanly. Prints the levels reached and the time spent in each.
#   tools/playthrough.sh <game> <xwin helper> <player> [media folder]
# PLAYTHROUGH_MINUTES (90) bounds the whole game; PLAYTHROUGH_ENDGAME (7) is
# the level where the player stops winning (lower for a short try); with PLAYTHROUGH_LOG_DIR
# set, the game's log and standard error and the player's report are kept.
set -u
SCRATCH_NAME=playthrough
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1" "$2" "${4:-}"
PLAYER=$(realpath "$3")
on_cleanup() {
  if [ -n "${PLAYTHROUGH_LOG_DIR:-}" ]; then
    mkdir -p "$PLAYTHROUGH_LOG_DIR"
    cp "$SCRATCH"/cout.txt "$SCRATCH"/stderr.txt "$SCRATCH"/player.txt "$SCRATCH"/classifica.txt "$PLAYTHROUGH_LOG_DIR"/ 2>/dev/null
  fi
}

start_x
start_game setsid
prefer_game
log "playthrough: the player starts (game pid $GAME_PID)"
raised "$PLAYER" --window "$WID" --pid "$GAME_PID" --dir "$SCRATCH" --media "$SCRATCH/media" \
  --mode playthrough --endgame "${PLAYTHROUGH_ENDGAME:-7}" --minutes "${PLAYTHROUGH_MINUTES:-90}" --verbose "${PLAYER_VERBOSE:-1}" | tee "$SCRATCH/player.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the playthrough failed (the player's report is above)"
close_game
log "playthrough: ok"
