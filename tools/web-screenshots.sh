#!/usr/bin/env bash
# Retakes the browser build's pictures in docs/ (web-*.png): a Pixel 5 held
# upright and sideways, in play and on the name, an iPhone 13 sideways, the
# installed app's window and a 720p laptop's, and a replay watched in a
# desktop's page (replay-watched-web.png, the Linux build's scripted game:
# make the native build first), from the web zip in headless Chromium
# (tests/web/screenshots.mjs); with no picture named, also the first frame,
# play and the saved table in Firefox ESR and WebKitGTK
# (tests/web/engine_screenshots.mjs); halved for the README.
#   tools/web-screenshots.sh [web zip [picture...]]     (default: the one make web builds; every picture)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The zip's name as the browser build writes it (build-web/web_zip.txt).
ZIP=${1:-$ROOT/$(cat "$ROOT/build-web/web_zip.txt" 2>/dev/null)}
shift || true
[ -f "$ZIP" ] || { echo "web-screenshots: no web zip (make web first)" >&2; exit 1; }
ZIP=$(realpath "$ZIP")
command -v convert >/dev/null || { echo "web-screenshots: convert is missing (tools/setup.sh)" >&2; exit 1; }
SHOTS=$(mktemp -d)
trap 'rm -rf "$SHOTS"' EXIT
node "$ROOT/tests/web/screenshots.mjs" "$ZIP" "$SHOTS" "$@"
if [ $# -eq 0 ]; then
  for engine in firefox webkit; do
    MUGSLEY_ENGINE=$engine node "$ROOT/tests/web/engine_screenshots.mjs" "$ZIP" "$SHOTS"
  done
fi
for shot in "$SHOTS"/*.png; do
  convert "$shot" -resize 50% -strip "$ROOT/docs/$(basename "$shot")"
done
ls "$ROOT"/docs/web-*.png "$ROOT"/docs/replay-watched-web.png
