#!/bin/sh
# Builds the Debian packages from a copy of the tree, as a packager does:
# the binary package with its tests on (they run against the Debian layout,
# /usr/games and /usr/share/games/quindel) and the source package; checks
# both with lintian -I -E --pedantic (any tag fails); unpacks the binary
# package into a scratch root and plays an attempt with the installed game,
# headless, its records in a scratch data folder; then unpacks the board's
# package beside it and checks the installed board verifies a run, on
# 127.0.0.1 with a scratch SQLite file.
#
#   scripts/package_test.sh [JOBS]
set -e
cd "$(dirname "$0")/.."
jobs=${1:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quindel-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
# The package is built in a copy, so its files (and the .deb beside it) land
# in the scratch folder, never in the source tree.
src="$scratch/quindel-$version"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard
else
  find . -type f -not -path './.git/*' -printf '%P\0'
fi | grep -zv -e '^build' -e '^obj-' -e '^debian/tmp/' -e '^debian/quindel/' -e '^debian/quindel-board/' -e '^debian/\.debhelper/' -e '^debian/files$' -e '^debian/.*\.substvars$' -e '^debian/.*debhelper' |
  xargs -0 cp --parents -t "$src"
echo "package test: building quindel_$version.dsc"
(cd "$src" && dpkg-buildpackage -S -us -uc -d > "$scratch/source.log" 2>&1) ||
  { tail -40 "$scratch/source.log" >&2; fail "dpkg-buildpackage -S failed"; }
dsc="$scratch/quindel_$version.dsc"
[ -f "$dsc" ] || fail "no $dsc"
echo "package test: building quindel_${version}_$arch.deb, its tests on"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc > "$scratch/build.log" 2>&1) ||
  { # The output of each failed test (ctest numbers its lines), then the end.
    for n in $(sed -n 's/^[[:space:]]*\([0-9][0-9]*\) - .*(Failed)$/\1/p' "$scratch/build.log" | sort -u); do
      grep "^$n: " "$scratch/build.log" | grep -A12 -e 'Failure$' -e 'FAILED  \]' | head -60 >&2
    done
    tail -20 "$scratch/build.log" >&2
    fail "dpkg-buildpackage -b failed"; }
deb="$scratch/quindel_${version}_$arch.deb"
board_deb="$scratch/quindel-board_${version}_$arch.deb"
[ -f "$deb" ] || fail "no $deb"
[ -f "$board_deb" ] || fail "no $board_deb"

# Lintian, every tag down to the pedantic and experimental ones.
lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental --tag-display-limit 0 \
  "$deb" "$board_deb" "$dsc" > "$scratch/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$scratch/lintian.log" >&2; fail "lintian reports tags"; }

root="$scratch/root"
dpkg -x "$deb" "$root"
dpkg -x "$board_deb" "$root"
for f in usr/games/quindel usr/share/games/quindel/quindel.FNT usr/share/games/quindel/quindel.C32 \
         usr/share/games/quindel/quindel.BGM usr/share/applications/quindel.desktop \
         usr/share/icons/hicolor/16x16/apps/quindel.png usr/share/icons/hicolor/256x256/apps/quindel.png \
         usr/share/metainfo/io.github.quindel.Quindel.metainfo.xml usr/share/man/man6/quindel.6.gz \
         usr/share/doc/quindel/copyright usr/share/doc/quindel/README.md usr/share/doc/quindel/CREDITS; do
  # (Documentation may be compressed.)
  [ -f "$root/$f" ] || [ -f "$root/$f.gz" ] || fail "the package lacks /$f"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.quindel.Quindel.metainfo.xml" > /dev/null ||
  fail "the AppStream metadata is not valid"

# The installed game plays an attempt; its records go to the data folder.
play="$scratch/play"
mkdir -p "$play"
HOME="$play/home" XDG_DATA_HOME="$play/data" XDG_CONFIG_HOME="$play/config" \
  "$root/usr/games/quindel" --headless --script "$PWD/tests/package/full_attempt.script" \
  > "$play/out.txt" 2> "$play/err.txt" || { cat "$play/err.txt" >&2; fail "the installed game failed"; }
[ ! -s "$play/err.txt" ] || { cat "$play/err.txt" >&2; fail "the installed game complained"; }
grep -q "ver.1.00" "$play/out.txt" || fail "no closing lines"
records="$play/data/quindel/quindel.SCR"
[ -f "$records" ] || fail "no record file in the data folder"
grep -q "^RECORD(20): *0*[1-9]" "$records" || fail "the record file holds no record: $(cat "$records")"
[ "$("$root/usr/games/quindel" --version | head -1)" = "quindel $(echo "$version" | sed 's/-.*//')" ] ||
  fail "--version does not say $version"
grep -q '^Exec=quindel$' "$root/usr/share/applications/quindel.desktop" ||
  fail "the package's desktop entry does not start quindel by its name"

# The board's package: its program, manual page, settings and service; the
# service's settings name the installed game.
for f in usr/sbin/quindel-board usr/share/man/man8/quindel-board.8.gz etc/quindel-board.conf \
         lib/systemd/system/quindel-board.service usr/share/doc/quindel-board/copyright; do
  [ -f "$root/$f" ] || fail "the board's package lacks /$f"
done
grep -q '^game = /usr/games/quindel$' "$root/etc/quindel-board.conf" ||
  fail "the board's settings do not name the installed game"
grep -q '^ExecStart=/usr/sbin/quindel-board --config /etc/quindel-board.conf$' \
  "$root/lib/systemd/system/quindel-board.service" || fail "the board's service does not start it by its settings"
"$root/usr/sbin/quindel-board" --help | grep -q -- '--listen' || fail "the installed board has no --help"

# The installed board, on a free port of 127.0.0.1 with a scratch database,
# finds the installed game by itself (the settings' /usr/games is not this
# scratch root) and verifies the attempt the game just recorded.
board="$scratch/board"
mkdir -p "$board"
HOME="$board/home" XDG_DATA_HOME="$board/data" timeout 60 "$root/usr/sbin/quindel-board" \
  --listen 127.0.0.1:0 --db "$board/board.sqlite" --verifiers 1 2> "$board/log.txt" &
board_pid=$!
trap 'kill "$board_pid" 2> /dev/null || true; rm -rf "$scratch"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$board/log.txt")
  [ -n "$port" ] && break
  kill -0 "$board_pid" 2> /dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$board/log.txt" >&2; fail "the installed board did not start"; }
curl -sf --max-time 10 "http://127.0.0.1:$port/api/health" | grep -q '"ok"' ||
  { cat "$board/log.txt" >&2; fail "the installed board's /api/health does not answer ok"; }
run="$play/data/quindel/quindel.run"
if [ -f "$run" ]; then
  python3 -c 'import json, sys; print(json.dumps({"name": "packager", "run": open(sys.argv[1]).read()}))' "$run" \
    > "$board/submit.json"
  status=$(curl -s --max-time 30 -o "$board/answer.json" -w '%{http_code}' -H 'Content-Type: application/json' \
    --data-binary "@$board/submit.json" "http://127.0.0.1:$port/api/runs")
  [ "$status" = 201 ] || { cat "$board/answer.json" "$board/log.txt" >&2; fail "the installed board refused the game's run ($status)"; }
fi
kill -TERM "$board_pid"
wait "$board_pid" || { cat "$board/log.txt" >&2; fail "the installed board did not stop cleanly on SIGTERM"; }
echo "package test: quindel_$version.dsc, quindel_${version}_$arch.deb and quindel-board_${version}_$arch.deb built," \
  "its tests passed, lintian clean, the installed game played an attempt, the installed board answered"
