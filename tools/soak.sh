#!/usr/bin/env bash
# Soak play: the game (normally the sanitizer build) runs in its own Xvfb for a
# given time under the scripted player, who reads the frames and serves to win
# (through the levels, game after game), with a share of random presses at a
# human pace and in bursts faster than any human. It reports the games played,
# the levels reached and the time spent in each, and memory. It fails on any
# sanitizer report, a crash, an unclean exit, a game that stalls or loops on
# a level, or resident memory growing by more than 1 MB over the second half
# of the soak, once the bounded caches have warmed up and every level reached
# has been seen once.
#   tools/soak.sh <game> <xwin helper> <player> <media folder> [minutes, default 10]
# SOAK_RANDOM_PERCENT (15) is the share of random keys. With SOAK_LOG_DIR
# set, the game's log, its standard error, the player's report and the memory
# samples (seconds, VmRSS kB, VmHWM kB, games) are kept there.
set -u
SCRATCH_NAME=soak
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1" "$2" "$4"
PLAYER=$(realpath "$3")
MINUTES=${5:-10}
GROWTH_LIMIT_KB=1024
SAMPLE_SECONDS=5

on_cleanup() {
  [ -n "${PLAYER_PID:-}" ] && kill "$PLAYER_PID" 2>/dev/null
  if [ -n "${SOAK_LOG_DIR:-}" ]; then
    mkdir -p "$SOAK_LOG_DIR"
    cp "$SCRATCH"/cout.txt "$SCRATCH"/stderr.txt "$SCRATCH"/memory.txt "$SCRATCH"/player.txt "$SOAK_LOG_DIR"/ 2>/dev/null
  fi
}
say() { printf 'soak: %s\n' "$*"; }
fail() {
  say "FAILED: $*"
  if [ -s "$SCRATCH/player.txt" ]; then
    say "--- the player's report (last 30 lines)"
    tail -n 30 "$SCRATCH/player.txt"
  fi
  if [ -s "$SCRATCH/stderr.txt" ]; then
    say "--- the game's standard error (last 80 lines)"
    tail -n 80 "$SCRATCH/stderr.txt"
  fi
  exit 1
}

# AddressSanitizer holds freed blocks back (its quarantine) to catch late uses;
# while it fills, resident memory grows by megabytes with no leak at all. The
# soak measures memory, so it runs without it (SOAK_QUARANTINE_MB to change):
# overflows, uses of freed blocks not yet reused, undefined behaviour and
# leaks are still reported. The sanitized test suite keeps the full quarantine.
GAME_ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=${SOAK_QUARANTINE_MB:-0}:allocator_release_to_os_interval_ms=1000"

start_x
start_game setsid env ASAN_OPTIONS="$GAME_ASAN_OPTIONS"
prefer_game

alive() { kill -0 "$GAME_PID" 2>/dev/null; }
status_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null; }
games() { grep -cx "reading topscores" "$SCRATCH/cout.txt" 2>/dev/null || true; }
sanitizer_report() { grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined)" "$SCRATCH/stderr.txt"; }

# The player is not under test: its own leaks (the X connection, the
# pictures it learnt) are not the game's.
say "playing for $MINUTES minutes (game $GAME, pid $GAME_PID)"
start=$(date +%s)
ASAN_OPTIONS=detect_leaks=0 raised "$PLAYER" --window "$WID" --pid "$GAME_PID" --dir "$SCRATCH" --media "$SCRATCH/media" \
  --mode win --minutes "$MINUTES" --random "${SOAK_RANDOM_PERCENT:-15}" --seed "$RANDOM" > "$SCRATCH/player.txt" 2>&1 &
PLAYER_PID=$!
next_sample=0
first_game_at=
while kill -0 "$PLAYER_PID" 2>/dev/null; do
  alive || fail "the game died after $(($(date +%s) - start)) s"
  now=$(date +%s)
  if [ "$now" -ge "$next_sample" ]; then
    next_sample=$((now + SAMPLE_SECONDS))
    sanitizer_report && fail "sanitizer report while playing"
    rss_kb=$(status_kb VmRSS)
    if [ -n "$rss_kb" ]; then
      played=$(games)
      if [ -z "$first_game_at" ] && [ "$played" -ge 1 ]; then
        first_game_at=$((now - start))
        say "first game over after ${first_game_at} s, resident memory ${rss_kb} kB"
      fi
      printf '%s %s %s %s\n' $((now - start)) "$rss_kb" "$(status_kb VmHWM)" "$played" >> "$SCRATCH/memory.txt"
    fi
  fi
  sleep 1
done
wait "$PLAYER_PID"
player_status=$?
PLAYER_PID=
[ "$player_status" -eq 0 ] || fail "the player stopped with status $player_status"

alive || fail "the game died at the end of the soak"
hwm_kb=$(status_kb VmHWM)
final_rss_kb=$(status_kb VmRSS)
"$XWIN" close "$WID"
for _ in $(seq 300); do
  alive || break
  sleep 0.1
done
alive && fail "the game did not close within 30 s of its window"
wait "$GAME_PID"
exit_status=$?
GAME_PID=

played=$(games)
advances=$(grep -c '^difficolta: ' "$SCRATCH/cout.txt" 2>/dev/null || true)
hardest=$(awk '/^difficolta: / { if ($2 > d) d = $2 } END { print d + 0 }' "$SCRATCH/cout.txt")
level=$(awk -v d="$hardest" 'BEGIN { printf "%d", (d - 1) * 10 + 1.5 }')
elapsed=$(($(date +%s) - start))
say "$((elapsed / 60)) min $((elapsed % 60)) s: $played games played"
say "\"difficolta:\" lines: $advances; hardest difficolta $hardest, so the highest level reached is $level"
grep -E '^player: (level [0-9]+:|highest|[0-9]+ keys)' "$SCRATCH/player.txt" | sed 's/^player: /soak: /'
say "peak memory (VmHWM): $((hwm_kb / 1024)) MB; resident at the end: $((final_rss_kb / 1024)) MB"
# Resident memory moves by a megabyte or so from frame to frame, so each end
# of a stretch is the average of six samples. Two stretches are measured:
# from the first game over to the end (when a game ended), which includes the warm-up of the
# bounded caches (rendered texts, scaled pictures, the allocator's free lists)
# over the first dozen games; and the second half of the soak, after the
# warm-up, where a leak shows as growth. The limit applies to the second.
growth() {  # first second of the stretch, games over by then -> samples start_kB end_kB highest_kB
  awk -v from="$1" -v games="$2" '
    $4 >= games && $1 >= from { n++; rss[n] = $2; if ($2 > hi) hi = $2 }
    END {
      if (n < 12) { print n + 0, 0, 0, hi + 0; exit }
      for (i = 1; i <= 6; i++) { b += rss[i]; e += rss[n - 6 + i] }
      printf "%d %d %d %d\n", n, b / 6, e / 6, hi
    }' "$SCRATCH/memory.txt" 2>/dev/null || echo 0 0 0 0
}
# The first visit to a level adds a couple of megabytes once (its bar's
# pictures at their sizes, the decoder's buffers), so the second stretch
# starts no earlier than half a minute after the last level first reached.
last_new_level=$(awk '/^player: [0-9]+ s: level [0-9]+$/ { if (!($5 in seen)) { seen[$5] = 1; t = $2 } } END { print t + 0 }' "$SCRATCH/player.txt")
from=$((elapsed / 2))
[ $((last_new_level + 30)) -gt "$from" ] && from=$((last_new_level + 30))
read -r n1 first_kb end1_kb highest_kb < <(growth 0 1)
read -r n2 half_kb end2_kb _ < <(growth "$from" 0)
growth_kb=
if [ "${n1:-0}" -ge 12 ]; then
  say "resident memory after the first game ${first_kb} kB, at the end ${end1_kb} kB, highest ${highest_kb} kB: growth after the first game $((end1_kb - first_kb)) kB"
fi
if [ "${n2:-0}" -ge 12 ]; then
  growth_kb=$((end2_kb - half_kb))
  say "resident memory at ${from} s ${half_kb} kB, at the end ${end2_kb} kB: growth since ${growth_kb} kB (limit ${GROWTH_LIMIT_KB} kB)"
else
  say "too short to measure growth (${n2:-0} samples of ${SAMPLE_SECONDS} s after ${from} s, the later of half time and the last level first reached)"
fi
if [ -s "$SCRATCH/classifica.txt" ]; then
  rows=$(wc -l < "$SCRATCH/classifica.txt")
  say "classifica.txt holds $rows rows"
  [ "$rows" -eq 20 ] || fail "classifica.txt holds $rows rows, not 20"
fi

sanitizer_report && fail "sanitizer report"
[ "$exit_status" -eq 0 ] || fail "the game exited with status $exit_status"
[ "$played" -ge 1 ] || [ "$advances" -ge 1 ] || fail "not a single game finished and no level passed: the player did not play"
[ -n "$growth_kb" ] && [ "$growth_kb" -gt "$GROWTH_LIMIT_KB" ] &&
  fail "resident memory grew by ${growth_kb} kB from ${from} s to the end of the soak"
say "ok"
