#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer, ASan and UBSan:
#   fuzz.sh [seconds per target, default 60] [target ...]   (targets: names under tests/fuzz/corpus)
# OVRA_FUZZ_PARALLEL targets run side by side (default 1); the build runs OVRA_FUZZ_JOBS compile
# jobs (default 4: the machine may be shared). The programs are built with clang in
# build/fuzz-build; each target's corpus grows in build/fuzz/corpus/<target> (seeded from
# tests/fuzz/corpus/<target>), crashes land in build/fuzz/crashes/<target>, logs in build/fuzz/logs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
parallel=${OVRA_FUZZ_PARALLEL:-1}
jobs=${OVRA_FUZZ_JOBS:-4}

"$root/scripts/install-deps.sh"
# clang and its libFuzzer runtime, from Debian.
missing=()
for p in clang libclang-rt-14-dev; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/build/fuzz-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
  -DOVRA_FUZZ=ON -DOVRA_WERROR=OFF >/dev/null
cmake --build "$root/build/fuzz-build" --target fuzz-targets -j"$jobs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

out="$root/build/fuzz"
mkdir -p "$out/logs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan-system-libs.supp

# One target: fuzzes it, then prints "<target> <ok|CRASH> <executions> <corpus files>".
fuzz_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  cp -n "$root/tests/fuzz/corpus/$t"/* "$out/corpus/$t"/ 2>/dev/null || true
  local status=ok
  "$root/build/fuzz-build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" \
    >"$out/logs/$t.log" 2>&1 || status=CRASH
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -1)
  printf '%-16s %-6s %12s executions %6s corpus files\n' "$t" "$status" "${runs:-?}" \
    "$(find "$out/corpus/$t" -type f | wc -l)"
}
export -f fuzz_one
export root out seconds

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'fuzz_one {}' | tee "$out/summary.txt"
if grep -q CRASH "$out/summary.txt"; then
  echo "fuzz.sh: crashes found; see build/fuzz/crashes and build/fuzz/logs" >&2
  exit 1
fi
echo "fuzz.sh: no crash in ${#targets[@]} targets"
