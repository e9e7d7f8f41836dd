#!/usr/bin/env bash
# The include check must catch what it guards: on a copy of the sources it
# passes, then each planted include below makes it fail with a line that
# names the file, the include and the rule.
#   include_rules_test.sh CHECKER ROOT
set -euo pipefail

checker=$1
root=$(cd "$2" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

# Only the sources: the check reads nothing else.
(cd "$root" && find . -mindepth 1 \( -path './build*' -o -name '.*' \) -prune -o \
     -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
     tar -cf - -T -) | tar -xf - -C "$copy"

failures=0
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! out=$(bash "$checker" "$copy" 2>&1); then
    fail "the unchanged copy does not pass:"; echo "$out"
fi

# file the include is planted in ; the line planted ; the include as reported ; the rule
CASES='
game/update.cpp            ; #include <SDL.h>                          ; <SDL.h>                          ; game-pure
game/progress.cpp          ; #include "../render/render.h"             ; "render/render.h"                ; game-pure
game/game.cpp              ; #include <fstream.h>                      ; <fstream.h>                      ; game-pure
platform/sdl/win32.cpp     ; #include "game/game.h"                    ; "game/game.h"                    ; platform-ground
platform/win32.h           ; #include "../render/render.h"             ; "render/render.h"                ; platform-ground
sound/mixer.cpp            ; #include "render/assets.h"                 ; "render/assets.h"                ; sound-shared
sound/sound.h              ; #include "platform/win32.h"                ; "platform/win32.h"               ; sound-shared
leaderboard/topscores.cpp  ; #include "render/assets.h"                 ; "render/assets.h"                ; topscores-plain
leaderboard/topscores.h    ; #include "screen.h"                       ; "leaderboard/screen.h"           ; topscores-plain
leaderboard/board.cpp      ; #include "render/card.h"                  ; "render/card.h"                  ; board-undrawn
leaderboard/ranking.cpp    ; #include "platform/fileops.h"             ; "platform/fileops.h"             ; ranking-data
leaderboard/ranking.h      ; #include <fstream.h>                      ; <fstream.h>                      ; ranking-data
render/render.cpp          ; #include <SDL_image.h>                    ; <SDL_image.h>                    ; sdl-private
app/shell.cpp              ; #include "platform/sdl/win32.h"            ; "platform/sdl/win32.h"           ; sdl-private
platform/posix/system.cpp  ; #include "../sdl/gdiplus.h"               ; "platform/sdl/gdiplus.h"         ; sdl-private
app/places.cpp             ; #include "platform/posix/missing.h"       ; "platform/posix/missing.h"       ; posix-private
render/render.cpp          ; #include "platform/windows/system_error.h"; "platform/windows/system_error.h"; windows-private
platform/windows/win32.cpp ; #include "platform/memory/memory_gdi.h"  ; "platform/memory/memory_gdi.h"   ; memory-private
app/shell.cpp              ; #include "../platform/memory/memory_gdi.h"; "platform/memory/memory_gdi.h"  ; memory-private
platform/memory/memory_gdi.cpp ; #include <SDL.h>                      ; <SDL.h>                          ; memory-plain
platform/memory/memory_gdi.h ; #include "platform/sdl/win32.h"         ; "platform/sdl/win32.h"           ; memory-plain
platform/memory/memory_gdi.cpp ; #include <emscripten.h>               ; <emscripten.h>                   ; memory-plain
app/shell.cpp              ; #include <unistd.h>                       ; <unistd.h>                       ; system-backend
leaderboard/screen.cpp     ; #include <sys/stat.h>                     ; <sys/stat.h>                     ; system-backend
render/assets.h            ; #include <windows.h>                      ; <windows.h>                      ; system-backend
render/assets.cpp          ; #include <emscripten/html5.h>             ; <emscripten/html5.h>             ; system-backend
render/render.cpp          ; #include "app/shell.h"                    ; "app/shell.h"                    ; shell-on-top
leaderboard/screen.cpp     ; #include "../app/shell.h"                 ; "app/shell.h"                    ; shell-on-top
render/assets.cpp          ; #include "app/places.h"                   ; "app/places.h"                   ; shell-on-top
render/start_layout.h      ; #include "render/assets.h"                 ; "render/assets.h"                ; start-layout-plain
media/src/screens.cpp      ; #include "render/cards.h"                  ; "render/cards.h"                 ; artwork-apart
app/shell.cpp              ; #include "tests/game/fixture.h"           ; "tests/game/fixture.h"           ; tests-apart
app/bindings.cpp           ; #include "app/settings.h"                 ; "app/settings.h"                 ; bindings-plain
app/bindings.h             ; #include "platform/win32.h"               ; "platform/win32.h"               ; bindings-plain
app/commands.h             ; #include "app/actions.h"                  ; "app/actions.h"                  ; commands-plain
app/actions.cpp            ; #include "app/shell.h"                    ; "app/shell.h"                    ; layer-no-shell
app/menus.cpp              ; #include "shell.h"                        ; "app/shell.h"                    ; layer-no-shell
app/menus.h                ; #include "app/actions.h"                  ; "app/actions.h"                  ; cards-below
app/settings.cpp           ; #include "app/menus.h"                    ; "app/menus.h"                    ; files-below
app/places.cpp             ; #include "app/options.h"                  ; "app/options.h"                  ; app-no-circle
'

while IFS=';' read -r file line include rule; do
    file=$(trim "$file"); line=$(trim "$line"); include=$(trim "$include"); rule=$(trim "$rule")
    [ -n "$file" ] || continue
    cp "$copy/$file" "$copy/$file.orig"
    printf '%s\n' "$line" >> "$copy/$file"
    if out=$(bash "$checker" "$copy" 2>&1); then
        fail "$file with '$line' passed the check"
    elif ! grep -qF "$file:" <<<"$out" || ! grep -qF "includes $include, which rule $rule forbids" <<<"$out"; then
        fail "$file with '$line' did not name the file, $include and $rule:"; echo "$out"
    else
        echo "ok: $(grep -F "$file:" <<<"$out" | head -1)"
    fi
    mv "$copy/$file.orig" "$copy/$file"
done <<<"$CASES"

[ "$failures" -eq 0 ]
