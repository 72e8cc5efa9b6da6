#!/usr/bin/env bash
# Soaks every scene of every build (or of the builds named) under AddressSanitizer +
# UndefinedBehaviorSanitizer: convoy-soak from the sanitizer tree (build/asan, built here
# when missing) runs each scene for a number of frames of seeded random input, then reloads
# it many times. A build fails on a sanitizer report, an error-level log line that is not a
# progress line of the game, memory that grows across the reloads, or any exit status but 0.
#
#   tools/soak.sh [--long | --frames N] [--reloads N] [--seed S] [BUILD...]
#     --frames N   frames of random input per scene (default 600)
#     --long       100,000 frames per scene
#     --reloads N  reloads of each scene for the memory check (default 20)
#     --seed S     the seed (default: the time); printed, so that a failure replays with it
# Every build in assets/builds/ is soaked when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=600
reloads=20
seed=""
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --long) frames=100000 ;;
    --frames) frames="$2"; shift ;;
    --reloads) reloads="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$1") ;;
  esac
  shift
done
if [ ${#builds[@]} -eq 0 ]; then
  for f in assets/builds/*.json; do builds+=("$(basename "$f" .json)"); done
fi
seed="${seed:-$(date +%s)}"

soak=build/asan/bin/convoy-soak
if [ ! -x "$soak" ] || [ -n "${SOAK_REBUILD:-}" ]; then
  [ -f build/asan/CMakeCache.txt ] || cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$(nproc)" --target convoy-soak
fi
[ -x "$soak" ] || soak=$(find build/asan -name convoy-soak -type f -perm -u+x | head -n 1)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "soak: seed $seed, $frames frames per scene, builds: ${builds[*]}"
failed=()
for b in "${builds[@]}"; do
  status=0
  "$soak" --build "$b" --frames "$frames" --reloads "$reloads" --seed "$seed" 2>"$log" || status=$?
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$log"; then
    echo "soak: $b: sanitizer report" >&2
    if [ "$status" -eq 0 ]; then status=1; fi
  fi
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "soak: $b FAILED (exit $status); replay: tools/soak.sh --frames $frames --reloads $reloads --seed $seed $b" >&2
    failed+=("$b")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "soak: failed: ${failed[*]} (seed $seed)" >&2
  exit 1
fi
echo "soak: every build passed (seed $seed)"
