# One scripted game of a few levels (two levels passed, a pause, the lives
# lost) recorded on each build, Windows under Wine, Linux and the browser's
# WebAssembly under node, each with its own platform's generator; every
# recording verified by all three, and by the real game's --verify on Linux
# (Windows' mugsley.exe --verify is held to the Linux game's in verify.sh;
# its replay code is replay_cross.exe's).
# Every build must play every recording to its end with the same values in
# every frame; a difference names the first frame that differs and what.
#   replay_cross.sh WIN_CROSS WIN_GAME LINUX_CROSS LINUX_GAME WEB_CROSS_JS
set -u
WIN_CROSS=$1 WIN_GAME=$2 LINUX_CROSS=$3 LINUX_GAME=$4 WEB_CROSS=$5
HERE=$(cd "$(dirname "$0")" && pwd)
WINE_RUN=$HERE/../../tools/wine-run.sh
for f in "$LINUX_CROSS" "$LINUX_GAME" "$WEB_CROSS"; do
  [ -e "$f" ] || { echo "FAIL: $f is not built (make test-build builds every tree)"; exit 1; }
done
WORK=$(mktemp -d /tmp/mugsley-replay-cross.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# build NAME: the command line of that build's replay_cross.
run_on() {
  case $1 in
    linux) shift; "$LINUX_CROSS" "$@" ;;
    windows) shift; "$WINE_RUN" "$WIN_CROSS" "$@" ;;
    web) shift; node --no-experimental-fetch "$WEB_CROSS" "$@" ;;
  esac
}
BUILDS="linux windows web"
"$LINUX_CROSS" names 2> "$WORK/names.txt"

for b in $BUILDS; do
  run_on "$b" record "$WORK/$b.rpl" 2> "$WORK/record-$b.txt" || fail "recording on $b: $(cat "$WORK/record-$b.txt")"
  echo "$b: $(cat "$WORK/record-$b.txt")"
done
cmp -s "$WORK/linux.rpl" "$WORK/windows.rpl" && echo "note: Linux and Windows drew the same numbers"

# first_difference A B: "frame N: NAME is X there, Y here" for the first
# value that differs, nothing when the two are the same.
first_difference() {
  awk -v names="$WORK/names.txt" 'BEGIN { while ((getline n < names) > 0) name[++k] = n }
    NR == FNR { a[FNR] = $0; na = FNR; next }
    { if (a[FNR] != $0) { split(a[FNR], x, " "); split($0, y, " ");
        for (i = 2; i <= NF || i <= length(x); i++) if (x[i] != y[i]) {
          printf "frame %s: %s is %s there, %s here\n", $1, name[i - 1], x[i], y[i]; exit } }
      if (FNR > na) { printf "frame %s: the recording ended there\n", $1; exit } }
    END { if (FNR < na) printf "frame %d: it ends here, frames go on there\n", FNR + 1 }' "$1" "$2"
}

for r in $BUILDS; do
  # The recording's own build first: the others are held to it.
  for b in $r ${BUILDS//$r/}; do
    run_on "$b" verify "$WORK/$r.rpl" "$WORK/$r-on-$b.txt" 2> "$WORK/verify-$r-$b.txt" ||
      fail "$b does not play the game recorded on $r: $(cat "$WORK/verify-$r-$b.txt")"
    sed -i 's/\r$//' "$WORK/verify-$r-$b.txt" "$WORK/$r-on-$b.txt"  # Windows' text mode
    [ "$b" = "$r" ] && continue
    diff=$(first_difference "$WORK/$r-on-$r.txt" "$WORK/$r-on-$b.txt")
    [ -z "$diff" ] || fail "the game recorded on $r plays otherwise on $b than on $r: $diff"
    cmp -s "$WORK/verify-$r-$r.txt" "$WORK/verify-$r-$b.txt" ||
      fail "$b ends the game recorded on $r otherwise: $(cat "$WORK/verify-$r-$b.txt") / $(cat "$WORK/verify-$r-$r.txt")"
  done
  echo "recorded on $r, played alike on $BUILDS: $(cat "$WORK/verify-$r-$r.txt")"
  # The real game: the same digest.
  digest=$(sed -n 's/.*digest \([0-9a-f]*\).*/\1/p' "$WORK/verify-$r-$r.txt")
  out=$("$LINUX_GAME" --verify "$WORK/$r.rpl" 2>&1) || fail "mugsley --verify on Linux: $out"
  grep -qx "digest $digest" <<<"$out" || fail "mugsley --verify on Linux gives another digest: $out"
done
echo "ok: every recording plays alike on every build"
