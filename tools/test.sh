#!/usr/bin/env bash
# Installs what is missing, builds convoy and runs every test: the suite in the release
# build, a check of the shipped scenes, the installed tree and the Debian packages, the suite
# again under AddressSanitizer + UndefinedBehaviorSanitizer, a short soak of every scene of
# every build in the sanitizer build with a memory pass across scene reloads in the release
# build (tools/soak.sh), and a short fuzzing run of every loader (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
# Each heading tells how long the command has run, so a slow stage shows in the log.
part() { printf '== %s (at %d min %02d s)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }
# Everything the tests need is installed above, so a test that finds a tool missing fails here
# rather than skipping; the skips left are listed per tree, and only the sanitizer tree's known
# ones pass (tools/skips.py).
export CONVOY_REQUIRE_TOOLS=1
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

part "release build and tests"
cmake --preset release -DCONVOY_WERROR=$werror >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" --output-junit ctest-report.xml
python3 tools/skips.py build/release/ctest-report.xml release
for build in assets/builds/*.json; do build/bin/convoy-sim --check --build "$(basename "$build" .json)"; done

part "installed tree and Debian packages (from the release build)"
tools/test-install.sh build/release

part "sanitizer build and tests"
cmake --preset asan -DCONVOY_WERROR=$werror >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --output-junit ctest-report.xml
python3 tools/skips.py build/asan/ctest-report.xml sanitizer --allow "sanitizer build|AddressSanitizer"

part "short soak of every build (${CONVOY_SOAK_FRAMES:-200} frames per scene; memory across ${CONVOY_SOAK_MEMORY_RELOADS:-300} reloads)"
tools/soak.sh --frames "${CONVOY_SOAK_FRAMES:-200}" --reloads 6 --memory-reloads "${CONVOY_SOAK_MEMORY_RELOADS:-300}" \
  ${CONVOY_SOAK_SEED:+--seed "$CONVOY_SOAK_SEED"}

part "fuzzing the loaders"
tools/fuzz.sh --seconds "${CONVOY_FUZZ_SECONDS:-30}" scene-loader
tools/fuzz.sh --seconds "${CONVOY_FUZZ_LOADER_SECONDS:-10}" build-loader timeline ad-settings prefstore obj-reader
part "all tests passed"
