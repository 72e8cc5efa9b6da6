#!/bin/sh
# Real-time ratio of the headless engine on each game build's heaviest level, timed whole.
#
#   tools/bench-sim.sh [--runs N] [SIM...]
#
# Runs `convoy-sim --build B --scene N --autopilot --seconds S --quiet` (S the level's length
# under the autopilot at the default frame delta of 1/60 s, with the class-level values and
# stored progress that the level selection would leave, in an in-memory store) and times the
# whole process: start-up, loading and frames. Prints, per level and per program, the best
# wall time of N runs (default 5) and the ratio S / time. With several programs (a build
# before and after a change, say) the runs go turn about, so that the machine's load falls on
# each alike. Pin it to one core nothing else uses for comparable numbers, e.g.
#   taskset -c 12 tools/bench-sim.sh --runs 7 /tmp/before/convoy-sim build/bin/convoy-sim
# `convoy-sim --bench` finds the heaviest levels (the lowest ratio of each build).
set -eu
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        *) break ;;
    esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$here/build/bin/convoy-sim"
for sim in "$@"; do
    [ -x "$sim" ] || { echo "bench-sim: $sim is not a program" >&2; exit 2; }
done
# label, seconds (the level's length under the autopilot), arguments
levels="campaign-level-13 81.65 --build campaign --scene 2 --static Level_Selection.isLevel_13=true
missions-level-3 34.09 --build missions --scene 3 --pref count=2
rally-stage-5 41.59 --build rally --scene 5 --pref count=4
cargo-level-1 13.09 --build cargo --scene 1 --static Levels.levelno=1 --pref LevelsCleared=1
rescue-level-1 12.59 --build rescue --scene 1 --static Levelselection.levelno=1 --pref count=0
garage-level-2 17.70 --build garage --scene 2 --static levels.CarSelect=1 --pref count=1
race-track-3 92.57 --build race --scene 3 --pref count=2"
# The programs find the assets beside themselves; a copy elsewhere is given this tree's.
export CONVOY_ASSETS="${CONVOY_ASSETS:-$here/assets}"
now() { date +%s%N; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-20s %8s' "level" "seconds"
for sim in "$@"; do printf ' %20s' "$(basename "$(dirname "$sim")")/$(basename "$sim")"; done
printf '\n'
echo "$levels" | while read -r label seconds args; do
    rm -f "$tmp"/*.us
    i=0
    while [ "$i" -lt "$runs" ]; do
        n=0
        for sim in "$@"; do
            n=$((n + 1))
            t0=$(now)
            # shellcheck disable=SC2086
            "$sim" $args --prefs :memory: --autopilot --seconds "$seconds" --quiet > /dev/null || {
                echo "bench-sim: $sim failed on $label" >&2
                exit 1
            }
            t1=$(now)
            echo $(( (t1 - t0) / 1000 )) >> "$tmp/$n.us"
        done
        i=$((i + 1))
    done
    printf '%-20s %8s' "$label" "$seconds"
    n=0
    for sim in "$@"; do
        n=$((n + 1))
        sort -n "$tmp/$n.us" | head -1 | awk -v s="$seconds" '{ printf " %8.1f ms %7.0fx", $1 / 1000, s / ($1 / 1e6) }'
    done
    printf '\n'
done
