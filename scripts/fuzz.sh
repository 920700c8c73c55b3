#!/bin/sh
# Runs libFuzzer targets of the sanitizer build (build-sanitize) on a copy of
# their seed corpus, so the repository is never written.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS defaults to 60 per target; TARGET is the name of a tests/fuzz/*.cpp
# (pattern_file, font_file, music_load, record_file, script_parse,
# settings_file, run_parse), all by default; each takes inputs up to what
# its reader accepts, from its seeds and a few large ones made here
# (tests/fuzz/large_seeds.py). Any crash, overrun, leak, undefined
# behaviour or input slower than 25 s fails the run; the input that did it
# lands in build-sanitize/fuzz/artifacts/.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets="$*"
if [ -z "$targets" ]; then
  targets=$(for f in tests/fuzz/*.cpp; do basename "$f" .cpp; done)
fi

build=build-sanitize
work=$build/fuzz
mkdir -p "$work/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# The largest input each target's reader accepts (libFuzzer would take the
# largest seed's size): the music loader reads 1 MB, the record file 8 KB,
# the settings and a run file 64 KB; a font's extension area is at most 64 KB past its
# header; scripts are read up to 64 MB, fuzzed up to 1 MB.
max_len_of() {
  case "$1" in
    music_load) echo $(((1 << 20) + 64)) ;;
    record_file) echo 16384 ;;
    settings_file) echo $((64 * 1024 + 64)) ;;
    font_file) echo $((128 * 1024)) ;;
    pattern_file) echo $((1 << 20)) ;;
    script_parse) echo $((1 << 20)) ;;
    run_parse) echo $((64 * 1024 + 64)) ;;
    *) echo 65536 ;;
  esac
}

failed=""
for target in $targets; do
  program=$build/fuzz_$target
  if [ ! -x "$program" ]; then
    echo "fuzz: $program is not built (scripts/test.sh or cmake --build $build --target fuzz_all)" >&2
    exit 1
  fi
  corpus=$work/corpus/$target
  rm -rf "$corpus"
  mkdir -p "$corpus"
  if [ -d tests/fuzz/corpus/"$target" ]; then
    cp tests/fuzz/corpus/"$target"/* "$corpus"/
  fi
  python3 tests/fuzz/large_seeds.py "$target" "$corpus"
  max_len=$(max_len_of "$target")
  echo "fuzz: $target for $seconds s, inputs up to $max_len bytes"
  if "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" \
       -artifact_prefix="$work/artifacts/$target-" \
       "$corpus" >"$work/$target.log" 2>&1; then
    grep "^Done" "$work/$target.log"
  else
    echo "fuzz: $target FAILED; its log is $work/$target.log:" >&2
    grep -A40 -E "ERROR: |runtime error|fuzz invariant|SUMMARY" "$work/$target.log" | head -60 >&2
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: failed:$failed" >&2
  exit 1
fi
