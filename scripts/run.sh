#!/usr/bin/env bash
# Builds the game (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build/release Release -DOVRA_TESTS=OFF
echo "run.sh: there is no game to start yet; the framework is being built first."
