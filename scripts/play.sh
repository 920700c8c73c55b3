#!/bin/sh
# Builds the game and starts it in a window. Arguments go to the game.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quindel
exec build/quindel "$@"
