#!/usr/bin/env bash
# Soaks every scene of every build (or of the builds named) in two passes, side by side:
#  - the sanitizer pass: convoy-soak from the AddressSanitizer + UndefinedBehaviorSanitizer
#    tree (build/asan, built here when missing) runs each scene for a number of frames of
#    seeded random input, then reloads it a few times. A build fails on a sanitizer report,
#    an error-level log line that is not a progress line of the game, a heap that grows by
#    megabytes over those reloads, or any exit status but 0.
#  - the memory pass: convoy-soak from the release tree (build/release, built here when
#    missing) reloads the first scene of each build and its largest scene file, without input,
#    many times after 30 reloads to warm up, and fails a build whose live heap (the C
#    library's count of bytes in use) grows by more than 96 KiB per 1000 reloads.
#
#   tools/soak.sh [--long | --frames N] [--reloads N] [--memory-reloads N] [--seed S] [BUILD...]
#     --frames N          frames of random input per scene (default 600)
#     --long              100,000 frames per scene
#     --reloads N         reloads of each scene in the sanitizer pass (default 20)
#     --memory-reloads N  reloads of each scene in the memory pass after the warm-up
#                         (default 300; 0 leaves the pass out)
#     --seed S            the seed (default: the time); printed, so that a failure replays with it
# Every build in assets/builds/ is soaked when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=600
reloads=20
memory_reloads=300
memory_warmup=30
memory_kb_per_1000=96
seed=""
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --long) frames=100000 ;;
    --frames) frames="$2"; shift ;;
    --reloads) reloads="$2"; shift ;;
    --memory-reloads) memory_reloads="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$1") ;;
  esac
  shift
done
if [ ${#builds[@]} -eq 0 ]; then
  for f in assets/builds/*.json; do builds+=("$(basename "$f" .json)"); done
fi
seed="${seed:-$(date +%s)}"

for n in "$frames" "$reloads" "$memory_reloads"; do
  case "$n" in ''|*[!0-9]*) echo "soak.sh: not a count: $n" >&2; exit 2 ;; esac
done
if [ "$reloads" -lt 2 ]; then echo "soak.sh: --reloads must be at least 2" >&2; exit 2; fi

soak=build/asan/bin/convoy-soak
if [ ! -x "$soak" ] || [ -n "${SOAK_REBUILD:-}" ]; then
  [ -f build/asan/CMakeCache.txt ] || cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$(nproc)" --target convoy-soak
fi
[ -x "$soak" ] || soak=$(find build/asan -name convoy-soak -type f -perm -u+x | head -n 1)
release_soak=build/bin/convoy-soak
if [ "$memory_reloads" -gt 0 ]; then
  if [ ! -x "$release_soak" ] || [ -n "${SOAK_REBUILD:-}" ]; then
    [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)" --target convoy-soak
  fi
fi

tmp=$(mktemp -d)
memory_pid=""
trap '[ -n "$memory_pid" ] && kill "$memory_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# The memory pass, on its own core while the sanitizer pass runs. The growth allowed is
# 96 KiB per 1000 reloads, scaled to the reloads made.
memory_pass() {
  local limit=$((memory_kb_per_1000 * memory_reloads / 1000)) b file first largest status=0
  for b in "${builds[@]}"; do
    file="assets/builds/$b.json"
    [ -f "$file" ] || { echo "soak: memory pass: no build $b ($file)"; status=1; continue; }
    read -r first largest < <(python3 - "$file" <<'PY'
import json, os, sys
build = json.load(open(sys.argv[1]))
scenes = build["scenes"]
size = lambda s: os.path.getsize(os.path.join("assets", s["file"]))
print(scenes[0]["index"], max(scenes, key=size)["index"])
PY
    )
    for scene in $first $([ "$largest" != "$first" ] && echo "$largest"); do
      if ! "$release_soak" --build "$b" --scene "$scene" --frames 0 --warmup-reloads "$memory_warmup" \
          --reloads "$memory_reloads" --max-growth-kb "$limit" --seed "$seed" 2>&1; then
        echo "soak: memory pass: $b scene $scene FAILED; replay: tools/soak.sh --memory-reloads $memory_reloads --frames 0 $b"
        status=1
      fi
    done
  done
  return "$status"
}
if [ "$memory_reloads" -gt 0 ]; then
  memory_pass >"$tmp/memory" 2>&1 &
  memory_pid=$!
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
log="$tmp/log"

echo "soak: seed $seed, $frames frames and $reloads reloads per scene, builds: ${builds[*]}"
failed=()
for b in "${builds[@]}"; do
  status=0
  "$soak" --build "$b" --frames "$frames" --warmup-reloads 1 --reloads $((reloads - 1)) --seed "$seed" 2>"$log" || status=$?
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$log"; then
    echo "soak: $b: sanitizer report" >&2
    if [ "$status" -eq 0 ]; then status=1; fi
  fi
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "soak: $b FAILED (exit $status); replay: tools/soak.sh --frames $frames --reloads $reloads --memory-reloads 0 --seed $seed $b" >&2
    failed+=("$b")
  fi
done

if [ -n "$memory_pid" ]; then
  memory_status=0
  wait "$memory_pid" || memory_status=$?
  memory_pid=""
  echo "soak: memory pass, $memory_reloads reloads after $memory_warmup to warm up, at most $((memory_kb_per_1000 * memory_reloads / 1000)) KiB of live heap growth:"
  cat "$tmp/memory"
  if [ "$memory_status" -ne 0 ]; then failed+=("memory pass"); fi
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "soak: failed: ${failed[*]} (seed $seed)" >&2
  exit 1
fi
echo "soak: every build passed (seed $seed)"
