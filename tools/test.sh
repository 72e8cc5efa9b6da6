#!/usr/bin/env bash
# Installs what is missing, builds convoy and runs every test: the suite in the release
# build, a check of the shipped scenes, the installed tree and the Debian package, the suite
# again under AddressSanitizer + UndefinedBehaviorSanitizer, and a short fuzzing run of the
# scene loader.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

echo "== release build and tests"
cmake --preset release -DCONVOY_WERROR=$werror >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
for build in assets/builds/*.json; do build/bin/convoy-sim --check --build "$(basename "$build" .json)"; done

echo "== installed tree and Debian package (from the release build)"
tools/test-install.sh build/release

echo "== sanitizer build and tests"
cmake --preset asan -DCONVOY_WERROR=$werror >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== fuzzing the scene loader (${CONVOY_FUZZ_SECONDS:-30} s)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz-scene-loader
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
build/fuzz/bin/fuzz-scene-loader -max_total_time="${CONVOY_FUZZ_SECONDS:-30}" -dict=fuzz/scene.dict \
  -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
echo "== all tests passed"
