#!/bin/sh
# The browser edition: installs what is missing, builds the native tree (its
# tools make the data files) and the page, then serves the page.
#
#   scripts/web.sh          build, then serve build-web/site/ on http://127.0.0.1:8000/
#   scripts/web.sh build    build only
#   scripts/web.sh test     build, then run the page's tests in headless Chromium and Firefox ESR
#
# PORT chooses another port for serving.
set -e
cd "$(dirname "$0")/.."
what=${1:-serve}
case "$what" in
  serve|build|test) ;;
  *) echo "usage: scripts/web.sh [build|test]" >&2; exit 2 ;;
esac
scripts/setup.sh
scripts/setup.sh web
# Debian's emscripten runs its tools with node and finds its parser among
# Debian's node modules, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target data_files quindel
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUINDEL_NATIVE_BUILD="$PWD/build" >/dev/null
cmake --build build-web -j"$jobs"
echo "quindel: the page is in build-web/site/"
case "$what" in
  build) ;;
  test)
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test) ;;
  serve)
    exec node scripts/web_serve.js build-web/site "${PORT:-8000}" ;;
esac
