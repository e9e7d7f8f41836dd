# An Xvfb server of our own, on whichever display is free, for the Wine
# test runs and the benchmarks.
#   source tools/xvfb.sh; start_xvfb FILE [SCREEN]
# The display number goes into FILE; XVFB_PID and DISPLAY are set (DISPLAY
# exported). Returns non-zero when the server does not start within a minute.
start_xvfb() {
  exec 7> "$1"
  Xvfb -displayfd 7 -screen 0 "${2:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 7>&-
  local _
  for _ in $(seq 600); do
    [ -s "$1" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$1" ] || return 1
  DISPLAY=":$(head -n1 "$1")"
  export DISPLAY
}
