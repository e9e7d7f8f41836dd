# mugsley.exe --verify as a script runs it: its answer goes where standard
# output was sent (a file, a pipe), never into a message box nobody reads;
# the same lines as the Linux game's --verify of the same file, digest and
# all, and the same status: 0 for a replay played to its end, non-zero with
# the reason for a damaged or missing one.
#   verify.sh WIN_GAME LINUX_CROSS LINUX_GAME
set -u
WIN_GAME=$1 LINUX_CROSS=$2 LINUX_GAME=$3
WINE_RUN=$(cd "$(dirname "$0")" && pwd)/../../tools/wine-run.sh
for f in "$LINUX_CROSS" "$LINUX_GAME"; do
  [ -e "$f" ] || { echo "FAIL: $f is not built (make test-build builds every tree)"; exit 1; }
done
WORK=$(mktemp -d /tmp/mugsley-verify.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$WORK" || exit 1

"$LINUX_CROSS" record game.rpl 2> record.txt || fail "recording: $(cat record.txt)"
head -c 20000 game.rpl > short.rpl
cp game.rpl flipped.rpl
printf '\xa5' | dd of=flipped.rpl bs=1 seek=30000 conv=notrunc status=none

# A box would wait for a click: a run that outlasts the limit showed one.
LIMIT=${WAIT_LIMIT:-300}
for replay in game short flipped missing; do
  "$LINUX_GAME" --verify $replay.rpl > linux.txt 2>&1
  linux_status=$?
  for to in file pipe; do
    if [ $to = file ]; then
      timeout "$LIMIT" "$WINE_RUN" "$WIN_GAME" --verify $replay.rpl > windows.txt 2> stderr.txt
      status=$?
    else
      timeout "$LIMIT" "$WINE_RUN" "$WIN_GAME" --verify $replay.rpl 2> stderr.txt | cat > windows.txt
      status=${PIPESTATUS[0]}
    fi
    [ $status -eq 124 ] && fail "$replay.rpl to a $to: no answer in $LIMIT s (a message box in its place?)"
    # Line ends as Linux writes them; a CR would be the C runtime's text mode.
    sed -i 's/\r$//' windows.txt
    [ -s windows.txt ] || fail "$replay.rpl to a $to: nothing written (status $status): $(cat stderr.txt)"
    cmp -s linux.txt windows.txt ||
      fail "$replay.rpl to a $to: Windows says $(cat windows.txt) / Linux says $(cat linux.txt)"
    [ $status -eq $linux_status ] || fail "$replay.rpl to a $to: status $status on Windows, $linux_status on Linux"
  done
  case $replay in
    game) [ $status -eq 0 ] && grep -q '^digest [0-9a-f]\{16\}$' windows.txt && grep -q '^final score [0-9]*, level [0-9]*$' windows.txt ||
            fail "the recorded game did not verify: $(cat windows.txt)"
          # Its bars were passed, but the rules' log lines are the game's log, not the report's.
          ! grep -q difficolta linux.txt windows.txt || fail "the rules' log reached --verify's report: $(cat windows.txt)" ;;
    *) [ $status -ne 0 ] && grep -q "^mugsley: .*$replay.rpl: ." windows.txt ||
         fail "$replay.rpl: status $status with no reason: $(cat windows.txt)" ;;
  esac
  echo "ok: $replay.rpl, status $status: $(tr '\n' ' ' < windows.txt)"
done
