#!/bin/sh
# The browser edition: installs what is missing, builds the native tree (its
# tools make the data files) and the page, then serves the page.
#
#   scripts/web.sh          build, then serve build-web/site/ on http://127.0.0.1:8000/
#   scripts/web.sh build    build only
#   scripts/web.sh test     build, then run the page's tests in headless Chromium and Firefox ESR
#
# build and serve install only what the page needs, and make only the
# native tools for its data files (in build-page/, without the tests); the
# tests compare the page with the native program, so they use build/.
#
# PORT chooses another port for serving.
set -e
cd "$(dirname "$0")/.."
what=${1:-serve}
case "$what" in
  serve|build|test) ;;
  *) echo "usage: scripts/web.sh [build|test]" >&2; exit 2 ;;
esac
if [ "$what" = test ]; then
  scripts/setup.sh
  scripts/setup.sh web
  native=build
  native_options=
else
  scripts/setup.sh page
  native=build-page
  native_options=-DQUINDEL_TESTS=OFF
fi
# Debian's emscripten runs its tools with node and finds its parser among
# Debian's node modules, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
# QUINDEL_WERROR=ON (as scripts/test.sh sets it) makes warnings errors.
werror=${QUINDEL_WERROR:+-DQUINDEL_WERROR=$QUINDEL_WERROR}
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo $native_options $werror >/dev/null
if [ "$what" = test ]; then
  cmake --build "$native" -j"$jobs" --target data_files quindel
else
  cmake --build "$native" -j"$jobs" --target data_files quindel_machine
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUINDEL_NATIVE_BUILD="$PWD/$native" $werror >/dev/null
cmake --build build-web -j"$jobs"
echo "quindel: the page is in build-web/site/"
case "$what" in
  build) ;;
  test)
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test) ;;
  serve)
    exec node scripts/web_serve.js build-web/site "${PORT:-8000}" ;;
esac
