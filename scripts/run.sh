#!/usr/bin/env bash
# Builds the game (Release), makes the sample data and starts the game on it in a window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build/release Release -DOVRA_TESTS=OFF
# The sample data set the game runs on (build/sample-data, with main.pak inside).
python3 "$root/tools/make-sample-data.py" --pakpack "$root/build/release/bin/pakpack" \
  --oggtone "$root/build/release/bin/make-ogg-fixture"
# A data folder given as the first argument replaces the sample data.
data=${1:-"$root/build/sample-data"}
exec "$root/build/release/bin/Wombly" "-changedir=$data"
