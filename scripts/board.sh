#!/bin/sh
# The hall of fame on this machine: installs what is missing, builds the
# game, the page and quindel-board, then serves the page and the board on
# http://127.0.0.1:8080/ with a SQLite file in the user's data folder.
#
#   scripts/board.sh          build, then serve
#   scripts/board.sh build    build only
#
# PORT chooses another port, BOARD_DB another database (a SQLite file, or
# postgresql://...).
set -e
cd "$(dirname "$0")/.."
what=${1:-serve}
case "$what" in
  serve|build) ;;
  *) echo "usage: scripts/board.sh [build]" >&2; exit 2 ;;
esac
# The page's build installs the native and the browser packages, and builds
# the native tree (the game verifies the runs) before the page.
scripts/web.sh build
cmake --build build -j"$(nproc)" --target quindel quindel-board data_files
[ "$what" = build ] && exit 0
data=${XDG_DATA_HOME:-$HOME/.local/share}/quindel
mkdir -p "$data"
exec build/quindel-board --listen "127.0.0.1:${PORT:-8080}" --db "${BOARD_DB:-$data/board.sqlite}" \
  --site build-web/site --game build/quindel
