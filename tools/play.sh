#!/usr/bin/env bash
# Installs what is missing, builds convoy and plays the headless campaign demo in
# convoy-sim (the desktop window comes with the desktop front-end). Extra arguments go to
# convoy-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target convoy-sim
echo "convoy: no desktop window in this build yet; playing the headless campaign demo in convoy-sim." >&2
exec build/bin/convoy-sim --prefs build/demo-prefs.sqlite3 --timeline assets/timelines/campaign-demo.json \
  --seconds 32 --watch /Canvas/Complete --watch DemoConvoy.soldiers --watch Level_Selection.Loading --trace - "$@"
