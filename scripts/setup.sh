#!/bin/sh
# Installs the Debian packages the build needs, those that are missing only.
#   scripts/setup.sh       the native build, its tests and the window
#   scripts/setup.sh web   the browser edition's tests: Emscripten, Chromium, Firefox ESR, node and npm
#   scripts/setup.sh page  the browser edition's page alone: a compiler, CMake, libpng, Unifont, Emscripten
set -e
if [ "$1" = "page" ]; then
  packages="build-essential cmake libpng-dev unifont emscripten"
elif [ "$1" = "web" ]; then
  packages="emscripten chromium firefox-esr"
  # npm comes with nodejs where node is not Debian's own.
  command -v npm >/dev/null 2>&1 || packages="$packages nodejs npm"
else
  packages="build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgtest-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql unifont xvfb xauth xdotool x11-apps x11-utils openbox pulseaudio pulseaudio-utils libpulse-dev strace clang libclang-rt-14-dev llvm debhelper dpkg-dev fakeroot lintian appstream git clang-format"
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
