#!/usr/bin/env bash
# Configures and builds one configuration: build.sh <build-dir> <cmake-build-type> [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; type=$2; shift 2

# Let ccache hit across clones of the project in other folders.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

cmake -S "$root" -B "$root/$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
  "$@" >/dev/null
cmake --build "$root/$dir" -j"$(nproc)"
