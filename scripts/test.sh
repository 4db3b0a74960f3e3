#!/usr/bin/env bash
# Builds and runs the whole test suite, then the same suite under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/tools/check-platform-boundary.sh"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  local home
  home=$(mktemp -d)
  trap 'rm -rf "$home"' RETURN
  echo "== tests in $dir"
  (cd "$root/$dir" && OVRA_HOME="$home" ctest --output-on-failure -j"$jobs")
}

run_suite build/test RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan RelWithDebInfo -DOVRA_SANITIZE=ON
echo "test.sh: all suites passed"
