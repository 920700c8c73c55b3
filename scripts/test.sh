#!/bin/sh
# Builds everything and runs the whole test suite, the browser edition's page
# tests in headless Chromium and Firefox ESR too; then builds it again with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite once
# more there, and runs every fuzz target for a minute.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
# The C++ in the style of .clang-format.
scripts/format.sh check
jobs=$(nproc)
# Every build here, the page's too (scripts/web.sh reads it), takes the
# compiler's warnings as errors.
export QUINDEL_WERROR=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINDEL_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
# (The window tests each start a private X server.)
(cd build && ctest --output-on-failure -j"$jobs")
# The Debian package: built, checked by lintian, installed into a scratch
# root and played.
scripts/package_test.sh "$jobs"

# The browser edition, and its page's tests in headless Chromium and Firefox ESR.
scripts/web.sh test

# The sanitizer build, with the fuzz targets.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUINDEL_SANITIZE=ON -DQUINDEL_FUZZ=ON -DQUINDEL_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -E '^(Window|Each/LostDisplay)')
# The window tests too, but without the leak check: the system libraries SDL
# loads for them (Mesa's GLX, D-Bus) keep memory that can no longer be told
# from ours once they are unloaded, and the slow unwinder that could tell it
# slows the sound thread below what those tests need.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" -R '^(Window|Each/LostDisplay)')
scripts/fuzz.sh "${QUINDEL_FUZZ_SECONDS:-60}"
