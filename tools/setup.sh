#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the artwork need.
# Quick and silent when everything is already there.
# The artwork generator's cairo and libjpeg are among them: the tests check
# that the pictures of media/ are what their sources draw. The package tools
# build the .deb (its library dependencies come from dpkg-dev) and check it.
set -euo pipefail

packages=(
  g++ cmake make pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xserver-utils imagemagick libxtst-dev libxdamage-dev libxml2-utils
  clang libclang-rt-14-dev
  libcairo2-dev libjpeg62-turbo-dev
  g++-mingw-w64-x86-64-posix wine wine64 time nsis strace
  dpkg-dev file lintian desktop-file-utils appstream
  emscripten chromium python3
  firefox-esr webkit2gtk-driver pulseaudio
)
# The browser scenarios run in Chromium, Firefox ESR (puppeteer over WebDriver
# BiDi) and WebKitGTK (its MiniBrowser through WebKitWebDriver, in Xvfb); a
# sound server of the tests' own with a null sink plays where the machine has
# no sound card.
# node and npm run the browser build's tests; a machine may have them from
# elsewhere (nodesource's nodejs carries its own npm), so only what is missing.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
