#!/usr/bin/env bash
# Builds the game (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build/release Release -DOVRA_TESTS=OFF
# The sample data set the game runs on (build/sample-data, with main.pak inside).
python3 "$root/tools/make-sample-data.py" --pakpack "$root/build/release/bin/pakpack"
echo "run.sh: there is no game to start yet; the framework is being built first."
