#!/bin/sh
# Builds the Debian packages from a copy of the tree, as a packager does:
# the binary package with its tests on (they run against the Debian layout,
# /usr/games and /usr/share/games/quindel) and the source package; checks
# both with lintian -I -E --pedantic (any tag fails); unpacks the binary
# package into a scratch root and plays an attempt with the installed game,
# headless, its records in a scratch data folder.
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
fi | grep -zv -e '^build' -e '^obj-' -e '^debian/tmp/' -e '^debian/quindel/' -e '^debian/\.debhelper/' -e '^debian/files$' -e '^debian/.*\.substvars$' -e '^debian/.*debhelper' |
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
[ -f "$deb" ] || fail "no $deb"

# Lintian, every tag down to the pedantic and experimental ones.
lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental --tag-display-limit 0 \
  "$deb" "$dsc" > "$scratch/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$scratch/lintian.log" >&2; fail "lintian reports tags"; }

root="$scratch/root"
dpkg -x "$deb" "$root"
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
echo "package test: quindel_$version.dsc and quindel_${version}_$arch.deb built, its tests passed, lintian clean," \
  "the installed game played an attempt"
