#!/usr/bin/env bash
# Builds and runs the whole test suite, then the same suite, less the click tables, under
# AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/tools/check-platform-boundary.sh"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)

# run_suite <build-dir> <ctest exclude regex, or empty> <cmake build type> [cmake args...]
run_suite() {
  local dir=$1 exclude=$2; shift 2
  "$root/scripts/build.sh" "$dir" "$@"
  local home
  home=$(mktemp -d)
  trap 'rm -rf "$home"' RETURN
  echo "== tests in $dir"
  (cd "$root/$dir" && OVRA_HOME="$home" ctest --output-on-failure -j"$jobs" ${exclude:+-E "$exclude"})
}

run_suite build/test "" RelWithDebInfo
# The click and button tables measure where things are drawn and answer, one full-size game
# start per row; the sanitizers find nothing there that the other game runs do not walk.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan '^Each(Kind|Screen)/(ClickTargets|ButtonTargets)Test\.' RelWithDebInfo -DOVRA_SANITIZE=ON
echo "test.sh: all suites passed"
