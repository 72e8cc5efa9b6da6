#!/usr/bin/env bash
# Installs what is missing, builds convoy and starts the game: the desktop window on its main
# menu when there is a display, else the headless campaign demo in convoy-sim (saying so).
# Extra arguments go to the program that runs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target convoy convoy-sim
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/convoy "$@"
fi
echo "convoy: no display here; playing the headless campaign demo in convoy-sim instead" \
  "(the autopilot drives levels 1 and 2)." >&2
exec build/bin/convoy-sim --prefs build/demo-prefs.sqlite3 --timeline assets/timelines/campaign-demo.json --autopilot \
  --seconds 90 --dt 0.04 --watch /Canvas/Level_Complete_Window --watch Play_Level.Sitting_Army \
  --watch Level_Selection.Loading --watch /Canvas/GameOver_Window --trace - "$@"
