#!/bin/sh
# Frame rate of each game build's heaviest level against glxgears, in one X server.
#
#   tools/bench-render.sh [--quality low|medium|high] [--seconds N] [BIN_DIR]
#
# Starts one Xvfb (1280x720x24, Mesa's software renderer) and runs, one after the other,
# glxgears and `convoy --autopilot --bench N` on each level below; prints a table of fps, the
# ratio to glxgears, the frame-time percentiles (median, 95th, 99th) and the last frame's draw
# calls, triangles and shadow-pass draws. The last row plays the rally stage again with the HUD's
# minimap and target marker off (the settings), so the two rally rows give what they cost.
# Pin the run for comparable numbers, e.g.
#   LP_NUM_THREADS=2 taskset -c 0,1 tools/bench-render.sh
set -eu
quality=high
seconds=10
while [ $# -gt 0 ]; do
    case "$1" in
        --quality) quality="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        *) break ;;
    esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
bin="${1:-$here/build/bin}"
command -v glxgears >/dev/null || { echo "bench-render: glxgears is missing (mesa-utils)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "bench-render: xvfb-run is missing" >&2; exit 2; }
# build, scene position, label (the heaviest level of each game build), extra arguments
levels="campaign 2 campaign-level-1
missions 10 missions-level-10
rally 10 rally-stage-10
cargo 1 cargo-deliveries
rescue 1 rescue-rescues
garage 12 garage-level-12
race 4 race-track-4
rally 10 rally-10-no-map --pref minimap=0 --pref targetMarker=0"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/run.sh" <<INNER
#!/bin/sh
export vblank_mode=0
timeout $((seconds + 6)) glxgears -geometry 1280x720 > "$tmp/gears.txt" 2>&1 || true
echo "\$levels" | while read build scene label extra; do
    [ -n "\$build" ] || continue
    "$bin/convoy" --build "\$build" --scene "\$scene" --autopilot --quality "$quality" \$extra \\
        --prefs "$tmp/\$build.sqlite3" --bench "$seconds" > "$tmp/\$label.txt" 2>"$tmp/\$label.err" || echo "failed" > "$tmp/\$label.txt"
done
INNER
levels="$levels" xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY levels="$levels" sh "$tmp/run.sh"
gears=$(grep -o '= [0-9.]* FPS' "$tmp/gears.txt" | tail -1 | tr -dc '0-9.')
[ -n "$gears" ] || { echo "bench-render: glxgears printed no frame rate" >&2; cat "$tmp/gears.txt" >&2; exit 1; }
printf '%-20s %8s %8s %8s %8s %8s %7s %10s %7s\n' "level ($quality)" "fps" "ratio" "median" "95th" "99th" "draws" "triangles" "shadow"
printf '%-20s %8s %8s\n' "glxgears" "$gears" "1.00"
echo "$levels" | while read build scene label extra; do
    line=$(cat "$tmp/$label.txt")
    fps=$(echo "$line" | sed -n 's/.*: \([0-9.]*\) fps.*/\1/p')
    if [ -z "$fps" ]; then printf '%-20s %8s\n' "$label" "failed"; continue; fi
    med=$(echo "$line" | sed -n 's/.*median \([0-9.]*\) ms.*/\1/p')
    p95=$(echo "$line" | sed -n 's/.*95th percentile \([0-9.]*\) ms.*/\1/p')
    p99=$(echo "$line" | sed -n 's/.*99th percentile \([0-9.]*\) ms.*/\1/p')
    ratio=$(awk -v f="$fps" -v g="$gears" 'BEGIN { printf "%.2f", f / g }')
    draws=$(echo "$line" | sed -n 's/.*last frame \([0-9]*\) draws.*/\1/p')
    tris=$(echo "$line" | sed -n 's/.* \([0-9]*\) triangles.*/\1/p')
    shadow=$(echo "$line" | sed -n 's/.* \([0-9]*\) shadow draws.*/\1/p')
    printf '%-20s %8s %8s %7sms %7sms %7sms %7s %10s %7s\n' "$label" "$fps" "$ratio" "$med" "$p95" "$p99" "$draws" "$tris" "$shadow"
done
