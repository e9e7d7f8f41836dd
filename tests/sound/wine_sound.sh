# The Windows sound output (waveOut) under Wine: built with MinGW, run once
# with an ALSA device that writes what it plays to a file, once with no
# device at all. Skipped (77) where MinGW or Wine is missing.
set -u
SRC=$(realpath "$1")
WORK=$(realpath "$2")/wine-sound
CXX=x86_64-w64-mingw32-g++-posix
command -v "$CXX" >/dev/null && command -v wine >/dev/null || { echo "no MinGW or Wine: skipped"; exit 77; }
mkdir -p "$WORK"
fail() { echo "FAIL: $*"; cat "$WORK/out.txt" 2>/dev/null; exit 1; }

"$CXX" -std=c++20 -O1 -Wall -Wextra -Werror -I"$SRC" "$SRC/tests/sound/sound_probe.cpp" "$SRC/sound/sound.cpp" \
  "$SRC/sound/mixer.cpp" "$SRC/platform/windows/audio_out.cpp" -static -lwinmm -o "$WORK/sound_probe.exe" \
  || fail "the Windows sound output does not build"

source "$SRC/tools/headless.sh"
wine_environment
export WINEPREFIX="$WORK/prefix"  # made by the first run, kept for the next
rm -f "$WORK/played.raw"
cat > "$WORK/file.conf" <<CONF
pcm.!default { type file; slave.pcm "null"; file "$WORK/played.raw"; format "raw" }
pcm.null { type null }
CONF
printf 'pcm.!default { type hw; card 99 }\n' > "$WORK/none.conf"

# With a device: the mix reaches it, and it is not silence.
ALSA_CONFIG_PATH="$WORK/file.conf" timeout 300 wine "$WORK/sound_probe.exe" "$SRC/media/sounds" > "$WORK/out.txt" 2>&1 \
  || fail "the probe did not end cleanly with a device"
frames=$(sed -n 's/^frames played \([0-9]*\).*/\1/p' "$WORK/out.txt" | tr -d '\r')
[ "${frames:-0}" -ge 22050 ] || fail "the device took ${frames:-no} frames, not a second's worth"
[ -s "$WORK/played.raw" ] || fail "nothing reached the device"
tr -d '\0' < "$WORK/played.raw" | head -c1 | grep -q . || fail "the device played only silence"

# Without one: said once, nothing played, a clean end.
ALSA_CONFIG_PATH="$WORK/none.conf" timeout 300 wine "$WORK/sound_probe.exe" "$SRC/media/sounds" > "$WORK/out.txt" 2>&1 \
  || fail "the probe did not end cleanly without a device"
grep -q "no sound" "$WORK/out.txt" || fail "no line saying there is no sound"
grep -q "^frames played 0" "$WORK/out.txt" || fail "frames were played without a device"
echo "ok: waveOut under Wine played $frames frames with a device, and ran silent without one"
