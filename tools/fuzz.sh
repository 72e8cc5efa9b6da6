#!/usr/bin/env bash
# Runs the libFuzzer targets of the fuzzing tree (build/fuzz, built here when missing), each
# on a scratch copy of its seeds, for SECONDS each (default 30), or for RUNS executions each:
#   tools/fuzz.sh [--seconds S | --runs N | --long] [--seed N] [TARGET...]
# The random seed is fixed (1) unless given, so that a run of the test command finds the same
# inputs on the same code and fails only on what a change did. --long runs every target for
# 10 minutes on a seed that changes daily; the seed is printed, and a failure is replayed with
# --seed and the same target.
# Targets and seeds:
#   scene-loader  fuzz/corpus/ and the shipped scenes' dictionary fuzz/scene.dict
#   build-loader  the shipped builds, assets/builds/
#   timeline      fuzz/corpus-timeline/ and the shipped timelines, assets/timelines/
#   ad-settings   fuzz/corpus-ads/
#   prefstore     fuzz/corpus-prefs/ (stores as the game writes them, one cut short)
#   obj-reader    the shipped meshes, assets/meshes/
# A crash leaves its input as crash-* in the current folder; the run then fails.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=30)
seed=
long=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift ;;
    --runs) limit=(-runs="$2"); shift ;;
    --long) limit=(-max_total_time=600); long=1 ;;
    --seed)
      [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: --seed takes a whole number, not '${2:-}'" >&2; exit 2; }
      seed="$2"; shift ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=(scene-loader build-loader timeline ad-settings prefstore obj-reader)
if [ -z "$seed" ]; then
  if [ "$long" = 1 ]; then seed=$(date -u +%Y%m%d); else seed=1; fi
fi
echo "== fuzzing with seed $seed (a failure replays with: tools/fuzz.sh --seed $seed TARGET)"

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target $(printf 'fuzz-%s ' "${targets[@]}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  corpus="$scratch/$t"
  mkdir -p "$corpus"
  extra=()
  case "$t" in
    scene-loader) cp fuzz/corpus/* "$corpus"/; extra=(-dict=fuzz/scene.dict) ;;
    build-loader) cp assets/builds/*.json "$corpus"/ ;;
    timeline) cp fuzz/corpus-timeline/* "$corpus"/; cp assets/timelines/*.json "$corpus"/ ;;
    ad-settings) cp fuzz/corpus-ads/* "$corpus"/ ;;
    prefstore) cp fuzz/corpus-prefs/* "$corpus"/ ;;
    obj-reader) cp assets/meshes/*.obj "$corpus"/ ;;
    *) echo "fuzz.sh: unknown target $t" >&2; exit 2 ;;
  esac
  echo "== fuzz-$t (${limit[*]})"
  status=0
  build/fuzz/bin/fuzz-$t "${limit[@]}" -seed="$seed" "${extra[@]}" -print_final_stats=1 "$corpus" >"$scratch/$t.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$t.log" >&2
    echo "fuzz-$t: failed (exit $status, seed $seed)" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|Done [0-9]+ runs' "$scratch/$t.log" || true
done
