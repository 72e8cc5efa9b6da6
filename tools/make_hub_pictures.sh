#!/bin/sh
# Makes the game chooser's pictures (assets/textures/hub/): a screenshot of each game's first
# level, rendered by the game itself under a virtual display and scaled down to a card's
# picture, and a wide shot for the chooser's backdrop. The pictures are committed; run this
# again when a game's levels change their look. Needs xvfb-run and ImageMagick's convert.
#
#   tools/make_hub_pictures.sh [BIN_DIR]     (default: build/bin)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
out=$here/assets/textures/hub
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"

# shot NAME BUILD SCENE FRAMES SIZE [convoy options...]: the scene after FRAMES frames at
# 1280x720, its middle (clear of the HUD's corners: pause button, dial, brake) scaled to SIZE.
shot() {
    name=$1 build=$2 scene=$3 frames=$4 size=$5
    shift 5
    HOME=$scratch XDG_DATA_HOME=$scratch/data xvfb-run -a -s "-screen 0 1280x720x24" \
        "$bin/convoy" --build "$build" --scene "$scene" --prefs "$scratch/$name.sqlite3" --quality high \
        --screenshot "$scratch/$name.png" --frames "$frames" "$@" >/dev/null 2>&1
    convert "$scratch/$name.png" -crop 768x432+200+96 +repage -resize "$size!" -strip "$out/$name.png"
    echo "wrote assets/textures/hub/$name.png"
}

shot campaign campaign 2 420 480x270 --static Level_Selection.isLevel_1=true --autopilot
shot missions missions 1 480 480x270 --autopilot
shot rally rally 1 480 480x270 --autopilot
shot cargo cargo 1 420 480x270 --autopilot
shot rescue rescue 1 420 480x270 --autopilot
shot garage garage 1 420 480x270 --autopilot
shot race race 1 480 480x270
shot backdrop rally 3 480 960x540 --autopilot
