#!/usr/bin/env bash
# Installs a built tree to a temporary prefix and checks what was installed, the way a player
# or a distribution gets it:
#   - the installed convoy-sim checks every build and drives the campaign's first level with
#     the autopilot, run from another folder with $CONVOY_ASSETS unset; a build that exists
#     only in the installed assets proves that they, not the source tree's, are the ones read
#   - the desktop entry, the AppStream metainfo and the manual pages pass their validators
#   - the Debian package builds (cpack -G DEB) and lists its dependencies
# Usage: tools/test-install.sh [BUILD_DIR]   (default build/release, already built)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build/release}" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "test-install: $*" >&2; exit 1; }

echo "-- install to a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
apps=("$prefix"/share/applications/*.desktop)
if [ ${#apps[@]} -ne 1 ] || [ ! -f "${apps[0]}" ]; then fail "expected one desktop entry, found: ${apps[*]}"; fi
id=$(basename "${apps[0]}" .desktop)
for f in bin/convoy bin/convoy-sim share/convoy/builds/campaign.json share/metainfo/$id.metainfo.xml \
    share/man/man6/convoy.6.gz share/man/man6/convoy-sim.6.gz; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "missing icon $icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size px PNG"
done

# Out of the source tree's reach: another folder, no $CONVOY_ASSETS, logs and preferences in
# the scratch folder.
cd "$tmp"
unset CONVOY_ASSETS
export XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state
sim=$prefix/bin/convoy-sim

echo "-- installed convoy-sim --check, every build"
builds=()
for b in "$prefix"/share/convoy/builds/*.json; do builds+=("$(basename "$b" .json)"); done
[ ${#builds[@]} -ge 5 ] || fail "only ${#builds[@]} builds installed"
for b in "${builds[@]}"; do "$sim" --quiet --check --build "$b"; done
cp "$prefix/share/convoy/builds/render-test.json" "$prefix/share/convoy/builds/installed-only.json"
"$sim" --quiet --check --build installed-only >/dev/null || fail "the installed convoy-sim does not read the installed assets"

# Where mount namespaces are open to us (root), hide the source tree's assets too: the installed
# tree still runs, and without its assets the program names every place it looked.
if unshare -m true 2>/dev/null; then
  echo "-- installed convoy-sim with the source tree's assets hidden"
  # shellcheck disable=SC2016  # the script's $1 ... are its own arguments
  unshare -m bash -euc '
    mount -t tmpfs none "$1"
    "$2/bin/convoy-sim" --quiet --check >/dev/null
    mv "$2/share/convoy" "$2/share/convoy.away"
    status=0
    message=$(CONVOY_ASSETS=$3/nowhere "$2/bin/convoy-sim" --quiet --check 2>&1) || status=$?
    mv "$2/share/convoy.away" "$2/share/convoy"
    [ $status -eq 2 ] || { echo "exit status $status without assets: $message" >&2; exit 1; }
    for place in "$2/share/convoy (installed)" "$3/nowhere (\$CONVOY_ASSETS)" " (build tree)"; do
      [[ "$message" == *"$place"* ]] || { echo "the message does not name $place: $message" >&2; exit 1; }
    done' _ "$src/assets" "$prefix" "$tmp" || fail "with the source tree's assets hidden, the installed asset lookup failed"
elif [ "${CONVOY_REQUIRE_TOOLS:-}" = "1" ]; then
  fail "no mount namespace here (unshare -m failed), so the check with the source tree's assets hidden cannot run"
else
  echo "-- (no mount namespace here: the source tree's assets stay visible)"
fi

echo "-- installed convoy-sim, 20 s of the campaign demo with the autopilot"
"$sim" --quiet --prefs "$tmp/prefs.sqlite3" --timeline "$prefix/share/convoy/timelines/campaign-demo.json" \
  --autopilot --seconds 20 --trace "$tmp/trace.jsonl"
grep -q '"kind":"scene".*"index":2' "$tmp/trace.jsonl" || fail "the demo did not reach the campaign's level: $(grep '"scene"' "$tmp/trace.jsonl")"
grep -q '"kind":"end"' "$tmp/trace.jsonl" || fail "the run did not end normally"

echo "-- desktop entry, metainfo, manual pages"
desktop-file-validate "${apps[0]}"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
for page in "$prefix"/share/man/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

echo "-- Debian package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >/dev/null
debs=("$tmp"/package/convoy_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "$(basename "${debs[0]}"): Depends: $depends"
for dep in libc6 libsdl2 libopenal1 libepoxy0 libsqlite3 fonts-dejavu-core libgl1; do
  [[ ", $depends" == *", $dep"* ]] || fail "the package does not depend on $dep"
done
contents=$(dpkg-deb -c "${debs[0]}")
for f in usr/bin/convoy usr/bin/convoy-sim usr/share/convoy/builds/campaign.json usr/share/applications/$id.desktop; do
  grep -q " \./$f\$" <<<"$contents" || fail "the package lacks /$f"
done
echo "-- installed tree OK"
