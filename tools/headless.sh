# The X server and the Wine prefix of our own that the tests, the tools and
# the benchmarks run the game in: one start-up of each, shared.
#   source tools/headless.sh
#
# start_xvfb FILE [SCREEN [OPTIONS...]]: an Xvfb on whichever display is
#   free (SCREEN 1024x768x24 unless given; more Xvfb options after it). The
#   display number goes into FILE; XVFB_PID and DISPLAY are set (DISPLAY
#   exported). Returns non-zero when the server has not started within
#   XVFB_WAIT_LIMIT seconds (60), or has ended.
# wine_environment: Wine quiet, in a UTF-8 locale, without Mono or Gecko.
# make_wine_prefix DIR: a fresh prefix there, exported as WINEPREFIX, in which
#   "Times New Roman" is Liberation Serif and a crash says where on standard
#   error instead of in a dialog. Returns non-zero when it was not made.
# make_plain_wine_prefix DIR: the same without the font replacement, as a
#   player's fresh prefix is.
# stop_wine: the prefix's server ended, and waited for (a minute at most).
start_xvfb() {
  local file=$1 screen=${2:-1024x768x24}
  shift $(($# >= 2 ? 2 : $#))
  exec 7> "$file"
  Xvfb -displayfd 7 -screen 0 "$screen" "$@" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 7>&-
  local _
  for _ in $(seq $((${XVFB_WAIT_LIMIT:-60} * 10))); do
    [ -s "$file" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$file" ] || return 1
  DISPLAY=":$(head -n1 "$file")"
  export DISPLAY
}

wine_environment() {
  export WINEDEBUG=-all
  # Wine names Unix files through the locale's character set: in a plain C
  # locale a folder named in Cyrillic or Chinese cannot be opened at all.
  export LC_ALL=C.UTF-8
  # No Mono or Gecko: nothing here needs them, and asking for them would wait on a dialog.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

make_plain_wine_prefix() {
  wine_environment
  export WINEPREFIX=$1
  # wineboot returns before the prefix is written; the server ends when it is.
  env -u DISPLAY wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ]
}

make_wine_prefix() {
  make_plain_wine_prefix "$1" || return 1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
  wineserver -w
}

stop_wine() {
  wineserver -k 2>/dev/null
  timeout 60 wineserver -w 2>/dev/null
}
