#!/usr/bin/env bash
# Soak play: the game (normally the sanitizer build) runs in its own Xvfb for a
# given time under a scripted player who presses the game's keys at random, at
# a human pace and in bursts faster than any human, through game after game.
# It fails on any sanitizer report, a crash, an unclean exit, or resident
# memory growing by more than 1 MB over the second half of the soak, once the
# bounded caches have warmed up (the growth after the first game is reported).
#   tools/soak.sh <game> <xwin helper> <media folder> [minutes, default 10]
# With SOAK_LOG_DIR set, the game's log, its standard error and the memory
# samples (seconds, VmRSS kB, VmHWM kB, games) are kept there.
set -u
GAME=$(realpath "$1")
XWIN=$(realpath "$2")
MEDIA=$(realpath "$3")
MINUTES=${4:-10}
GROWTH_LIMIT_KB=1024
SAMPLE_SECONDS=5

SCRATCH=$(mktemp -d /tmp/mugsley-soak.XXXXXX)
XVFB_PID=
GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  if [ -n "${SOAK_LOG_DIR:-}" ]; then
    mkdir -p "$SOAK_LOG_DIR"
    cp "$SCRATCH"/cout.txt "$SCRATCH"/stderr.txt "$SCRATCH"/memory.txt "$SOAK_LOG_DIR"/ 2>/dev/null
  fi
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
say() { printf 'soak: %s\n' "$*"; }
fail() {
  say "FAILED: $*"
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
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=${SOAK_QUARANTINE_MB:-0}:allocator_release_to_os_interval_ms=1000"

exec 7> "$SCRATCH/display"
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
exec 7>&-
for _ in $(seq 100); do
  [ -s "$SCRATCH/display" ] && break
  sleep 0.1
done
[ -s "$SCRATCH/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$SCRATCH/display")"

cp -r "$MEDIA" "$SCRATCH/media"
(cd "$SCRATCH" && exec "$GAME" 2> "$SCRATCH/stderr.txt") &
GAME_PID=$!
WID=
for _ in $(seq 100); do
  WID=$(xdotool search --name '^Mugsley by Vellacourt$' 2>/dev/null | head -n1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "the game window did not open"
xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"

alive() { kill -0 "$GAME_PID" 2>/dev/null; }
status_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null; }
games() { grep -cx "reading topscores" "$SCRATCH/cout.txt" 2>/dev/null || true; }
sanitizer_report() { grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined)" "$SCRATCH/stderr.txt"; }

# The player: mostly space (mugs that fly off end games fast), the arrows,
# letters and Backspace for names, Enter to confirm them.
LETTERS=(a b c d e f g h i j k l m n o p q r s t u v w x y z)
random_key() {
  local r=$((RANDOM % 100))
  if [ $r -lt 40 ]; then echo space
  elif [ $r -lt 52 ]; then echo Up
  elif [ $r -lt 64 ]; then echo Down
  elif [ $r -lt 84 ]; then echo "${LETTERS[RANDOM % 26]}"
  elif [ $r -lt 90 ]; then echo BackSpace
  else echo Return
  fi
}

say "playing for $MINUTES minutes (game $GAME, pid $GAME_PID)"
start=$(date +%s)
end=$((start + MINUTES * 60))
next_sample=0
first_game_at=
human=0
burst=0
while [ "$(date +%s)" -lt "$end" ]; do
  alive || fail "the game died after $(($(date +%s) - start)) s"
  if [ $((RANDOM % 4)) -eq 0 ]; then
    # Faster than any human: a burst of keys a few milliseconds apart.
    keys=()
    for _ in $(seq $((5 + RANDOM % 25))); do keys+=("$(random_key)"); done
    xdotool key --delay $((RANDOM % 15)) "${keys[@]}" 2>/dev/null
    burst=$((burst + ${#keys[@]}))
  else
    # A human: one key, then a pause of a tenth to half a second.
    xdotool key "$(random_key)" 2>/dev/null
    human=$((human + 1))
    sleep "0.$((1 + RANDOM % 5))"
  fi

  now=$(date +%s)
  if [ "$now" -ge "$next_sample" ]; then
    next_sample=$((now + SAMPLE_SECONDS))
    sanitizer_report && fail "sanitizer report while playing"
    rss_kb=$(status_kb VmRSS)
    [ -n "$rss_kb" ] || continue
    played=$(games)
    if [ -z "$first_game_at" ] && [ "$played" -ge 1 ]; then
      first_game_at=$((now - start))
      say "first game over after ${first_game_at} s, resident memory ${rss_kb} kB"
    fi
    printf '%s %s %s %s\n' $((now - start)) "$rss_kb" "$(status_kb VmHWM)" "$played" >> "$SCRATCH/memory.txt"
  fi
done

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
say "$((elapsed / 60)) min $((elapsed % 60)) s: $played games played, $human keys at a human pace, $burst in fast bursts"
say "\"difficolta:\" lines: $advances; hardest difficolta $hardest, so the highest level reached is $level"
say "peak memory (VmHWM): $((hwm_kb / 1024)) MB; resident at the end: $((final_rss_kb / 1024)) MB"
# Resident memory moves by a megabyte or so from frame to frame, so each end
# of a stretch is the average of six samples. Two stretches are measured:
# from the first game over to the end, which includes the warm-up of the
# bounded caches (rendered texts, scaled pictures, the allocator's free lists)
# over the first dozen games; and the second half of the soak, after the
# warm-up, where a leak shows as growth. The limit applies to the second.
growth() {  # first second of the stretch -> samples start_kB end_kB highest_kB
  awk -v from="$1" '
    $4 >= 1 && $1 >= from { n++; rss[n] = $2; if ($2 > hi) hi = $2 }
    END {
      if (n < 12) { print n + 0, 0, 0, hi + 0; exit }
      for (i = 1; i <= 6; i++) { b += rss[i]; e += rss[n - 6 + i] }
      printf "%d %d %d %d\n", n, b / 6, e / 6, hi
    }' "$SCRATCH/memory.txt" 2>/dev/null || echo 0 0 0 0
}
read -r n1 first_kb end1_kb highest_kb < <(growth 0)
read -r n2 half_kb end2_kb _ < <(growth $((elapsed / 2)))
growth_kb=
if [ "${n1:-0}" -ge 12 ]; then
  say "resident memory after the first game ${first_kb} kB, at the end ${end1_kb} kB, highest ${highest_kb} kB: growth after the first game $((end1_kb - first_kb)) kB"
fi
if [ "${n2:-0}" -ge 12 ]; then
  growth_kb=$((end2_kb - half_kb))
  say "resident memory at half time ${half_kb} kB, at the end ${end2_kb} kB: growth over the second half ${growth_kb} kB (limit ${GROWTH_LIMIT_KB} kB)"
else
  say "too short to measure growth (${n2:-0} samples of ${SAMPLE_SECONDS} s in the second half)"
fi
if [ -s "$SCRATCH/classifica.txt" ]; then
  rows=$(wc -l < "$SCRATCH/classifica.txt")
  say "classifica.txt holds $rows rows"
  [ "$rows" -eq 20 ] || fail "classifica.txt holds $rows rows, not 20"
fi

sanitizer_report && fail "sanitizer report"
[ "$exit_status" -eq 0 ] || fail "the game exited with status $exit_status"
[ "$played" -ge 1 ] || fail "not a single game was finished: the player did not play"
[ -n "$growth_kb" ] && [ "$growth_kb" -gt "$GROWTH_LIMIT_KB" ] &&
  fail "resident memory grew by ${growth_kb} kB over the second half of the soak"
say "ok"
