#!/bin/sh
# The tree's C++ in the style of .clang-format (clang-format 14, Debian's).
#
#   scripts/format.sh check    list the files that differ from it; fails if any
#   scripts/format.sh apply    rewrite them in place
#
# Only files git tracks are looked at, so build folders and scratch files
# are left alone.
set -e
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
files=$(git ls-files '*.cpp' '*.h')
case "$1" in
  check)
    unformatted=""
    for f in $files; do
      $clang_format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted="$unformatted $f"
    done
    if [ -n "$unformatted" ]; then
      echo "not formatted (scripts/format.sh apply rewrites them):"
      for f in $unformatted; do echo "  $f"; done
      exit 1
    fi
    ;;
  apply)
    # shellcheck disable=SC2086
    $clang_format -i $files
    ;;
  *)
    echo "usage: scripts/format.sh check|apply" >&2
    exit 2
    ;;
esac
