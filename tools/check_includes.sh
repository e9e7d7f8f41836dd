#!/usr/bin/env bash
# Fails when a source file includes across a boundary the layers keep:
#   tools/check_includes.sh [ROOT]
# Every #include of every .cpp/.h/.c below ROOT (default: this checkout) is
# checked against the table below; each crossing is printed as
#   FILE:LINE: includes INCLUDE, which rule RULE forbids: WHY
# A quoted include is read as the path it names from ROOT ("game/game.h"; a
# name found beside the including file counts as that file), an angle include
# as written (<SDL.h>). Folders named build* at the top are left out.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# Headers of a system, not of the language: only the platform layer may see
# them (the contracts, in their branch for that system, and the backends).
SYSTEM='^<((windows|mmsystem|objidl|gdiplus|xinput|dsound|mmdeviceapi|audioclient|unistd|fcntl|signal|sched|dlfcn|poll|pthread|direct|io|pwd|emscripten)[.]h|sys/.*|emscripten/.*)>$'
BESIDE='^(tests|bench|tools)/'    # tests, benchmarks and tools reach into every layer
DRAWING='^("render/|"leaderboard/screen[.]h"|"platform/(win32|gdiplus|sdl/)|"app/|<SDL|<gdiplus[.]h>)'

# rule ; files it binds (ERE on the path) ; files exempt (ERE, - for none) ; kind ; includes (ERE) ; why
#   kind "only":  the bound files may include nothing but what matches
#   kind "never": the bound files may include nothing that matches
# A new backend folder platform/<name>/ adds a <name>-private line (and, when
# it stands in for Win32 on the memory GDI, its name to memory-private).
RULES="
game-pure       ; ^game/                      ; -                                   ; only  ; ^(\"game/[^\"]*\"|<[a-z_]+>)$       ; the rules are plain C++: their own headers and the standard library, no platform, no files, no drawing
replay-plain    ; ^replay/                    ; -                                   ; only  ; ^(\"(replay|game)/[^\"]*\"|<[a-z_]+>)$ ; a replay is the rules' inputs as data: the rules and the standard library, no platform, no files, no drawing
platform-ground ; ^platform/                  ; -                                   ; only  ; ^(\"platform/[^\"]*\"|<[^>]*>)$     ; the platform is the ground the game stands on: a contract or a backend includes only the platform and the system
sound-shared    ; ^sound/                     ; -                                   ; only  ; ^(\"(sound/[^\"]*|game/game[.]h|platform/audio_out[.]h)\"|<[a-z_]+>)$ ; the sounds are the same on every system: the rules' events in, the platform's output out
topscores-plain ; ^leaderboard/topscores[.]   ; -                                   ; never ; $DRAWING                          ; reading and saving the table needs no drawing layer and no window
board-undrawn   ; ^leaderboard/board[.]       ; -                                   ; never ; $DRAWING                          ; a leaderboard frame's work is done before the frame is drawn, without drawing
ranking-data    ; ^leaderboard/ranking[.]     ; -                                   ; only  ; ^(\"(leaderboard/ranking|game/game)[.]h\"|<[a-z_]+>)$ ; the table as data is bytes in and rows out: no files, no platform, nothing drawn
sdl-private     ; .                           ; ^platform/sdl/|$BESIDE|^media/src/  ; never ; ^(<SDL|\"platform/sdl/)            ; SDL is one backend among others: only its own folder sees it
posix-private   ; .                           ; ^platform/posix/|$BESIDE            ; never ; ^\"platform/posix/                 ; a backend's own headers are for that backend
windows-private ; .                           ; ^platform/windows/|$BESIDE          ; never ; ^\"platform/windows/               ; a backend's own headers are for that backend
web-private     ; .                           ; ^platform/web/|$BESIDE              ; never ; ^\"platform/web/                   ; a backend's own headers are for that backend
memory-private  ; .                           ; ^platform/(memory|sdl|web)/|$BESIDE ; never ; ^\"platform/memory/                ; the memory GDI is for the backends that stand in for Win32 (sdl, web): only they see it
memory-plain    ; ^platform/memory/           ; -                                   ; only  ; ^(\"platform/(memory/[^\"]*|win32[.]h|gdiplus[.]h|stretch[.]h|fileops[.]h)\"|<[a-z_]+>)$ ; the memory GDI is plain C++ over the contracts, shared by backends: no system of its own, no SDL, no browser
system-backend  ; .                           ; ^platform/|$BESIDE                  ; never ; $SYSTEM                           ; a system's headers belong to the platform layer, never to what stands on it
shell-on-top    ; .                           ; ^app/|$BESIDE|^media/src/           ; never ; ^\"app/                            ; the shell sits on top: the layers it drives never call up into it
artwork-apart   ; ^media/src/                 ; -                                   ; only  ; ^(\"(media/src/[^\"]*|game/[^\"]*|sound/[^\"]*|app/keys[.]h|render/start_layout[.]h)\"|<[^>]*>)$ ; the programs that make the media take the layouts (the start card's keys too), the sounds' names and mixer, and the keys table from the game, nothing else
start-layout-plain ; ^render/start_layout[.]h  ; -                                   ; only  ; ^<[a-z_]+>$                       ; the start card's layout is plain data the media programs share with the game: the standard library only
tests-apart     ; .                           ; ^tests/                             ; never ; ^\"tests/                          ; what the game is built from never depends on its tests
bindings-plain  ; ^app/bindings[.]            ; -                                   ; only  ; ^(\"app/(bindings|keys)[.]h\"|<[a-z_]+>)$ ; the bindings are plain data below the rest of the shell: the keys table and the standard library
commands-plain  ; ^app/commands[.]            ; -                                   ; only  ; ^(\"app/bindings[.]h\"|<[a-z_]+>)$   ; the shell's commands are a table of calls: nothing of the shell comes with it
layer-no-shell  ; ^app/(actions|menus|bindings|commands)[.] ; -                     ; never ; ^\"app/shell[.]h\"$                 ; the input layer and the cards ask the shell through app/commands.h, never by its header
cards-below     ; ^app/menus[.]               ; -                                   ; never ; ^\"app/(actions|commands|settings|options|places|present)[.]h\"$ ; the cards are state machines over the bindings: the layer carries out what they choose
files-below     ; ^app/(settings|options|places|log|present|testseam)[.] ; -         ; never ; ^\"app/(actions|menus|commands|shell)[.]h\"$ ; the files, the options and the present stand below the input layer and the shell
"

# Inside app/ the includes between its modules (a file's name without .h or
# .cpp) may not go round in a circle: each include that closes one is named
# with this rule.
CIRCLE_RULE=app-no-circle
CIRCLE_WHY="the shell's modules depend one way (shell, actions, menus, bindings): an include that closes a circle makes them one knot"

list_files() {
    find "$root" -mindepth 1 \( -path "$root/build*" -o -name '.*' \) -prune -o \
         -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
        sed "s|^$root/||" | LC_ALL=C sort
}

list_files | awk -v root="$root" -v rules="$RULES" -v circle="$CIRCLE_RULE" -v circleWhy="$CIRCLE_WHY" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
# "a/b/../c" -> "a/c"
function normal(p,    parts, n, i, out, k, j) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0) { k--; continue }
        out[++k] = parts[i]
    }
    p = ""
    for (j = 1; j <= k; j++) p = p (j > 1 ? "/" : "") out[j]
    return p
}
function module(p) { sub(/[.](h|cpp)$/, "", p); return p }
# Whether module b reaches module a by the edges recorded.
function reaches(b, a,    seen, stack, top, u, k, i) {
    top = 0; stack[++top] = b; seen[b] = 1
    while (top > 0) {
        u = stack[top--]
        if (u == a) return 1
        for (i = 1; i <= outs[u]; i++) { k = out[u, i]; if (!(k in seen)) { seen[k] = 1; stack[++top] = k } }
    }
    return 0
}
function exists(p,    line, r) {
    r = (getline line < p); close(p)
    return r >= 0
}
BEGIN {
    nr = 0
    n = split(rules, lines, "\n")
    for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^[ \t]*$/) continue
        split(lines[i], f, ";")
        nr++
        name[nr] = trim(f[1]); files[nr] = trim(f[2]); exempt[nr] = trim(f[3])
        kind[nr] = trim(f[4]); pattern[nr] = trim(f[5]); why[nr] = trim(f[6])
    }
    bad = 0
}
{
    path = $0
    dir = path; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
    lineNo = 0
    while ((getline text < (root "/" path)) > 0) {
        lineNo++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
        inc = text
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", inc)
        if (substr(inc, 1, 1) == "<") { sub(/>.*/, ">", inc) }
        else {
            target = substr(inc, 2); sub(/".*/, "", target)
            beside = normal(dir == "" ? target : dir "/" target)
            if (dir != "" && exists(root "/" beside)) target = beside
            else target = normal(target)
            inc = "\"" target "\""
        }
        if (path ~ /^app\// && inc ~ /^"app\//) {
            from = module(path); to = module(substr(inc, 2, length(inc) - 2))
            if (from != to && !((from, to) in edge)) {
                edge[from, to] = path ":" lineNo ": includes " inc
                out[from, ++outs[from]] = to
                edges[++ne] = from SUBSEP to
            }
        }
        for (r = 1; r <= nr; r++) {
            if (path !~ files[r]) continue
            if (exempt[r] != "-" && path ~ exempt[r]) continue
            hit = (inc ~ pattern[r])
            if ((kind[r] == "only" && !hit) || (kind[r] == "never" && hit)) {
                printf "%s:%d: includes %s, which rule %s forbids: %s\n", path, lineNo, inc, name[r], why[r]
                bad++
            }
        }
    }
    close(root "/" path)
    checked++
}
END {
    for (e = 1; e <= ne; e++) {
        split(edges[e], pair, SUBSEP)
        if (reaches(pair[2], pair[1])) {
            printf "%s, which rule %s forbids: %s\n", edge[pair[1], pair[2]], circle, circleWhy
            bad++
        }
    }
    if (bad) { printf "%d forbidden include(s) in %d files checked\n", bad, checked; exit 1 }
    printf "include rules hold in %d files\n", checked
}'
