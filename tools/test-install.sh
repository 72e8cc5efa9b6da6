#!/usr/bin/env bash
# Installs a built tree to a temporary prefix and checks what was installed, the way a player
# or a distribution gets it:
#   - the programs are installed stripped in PREFIX/games, print their version, and hold no
#     path of the source or build tree (nor does any other installed file)
#   - the installed convoy-sim checks every build and drives the campaign's first level with
#     the autopilot, run from another folder with $CONVOY_ASSETS unset; a build that exists
#     only in the installed assets proves that they, not the source tree's, are the ones read
#   - the desktop entry (which starts the installed program by its full path), the AppStream
#     metainfo and the manual pages pass their validators
#   - tools/uninstall.sh removes the install, leaving none of its files or folders
#   - the two Debian packages build in one cpack run (convoy, and convoy-tools depending on
#     it), hold what they should and no build path, and lintian finds no error, warning or
#     missing hardening in them
# Usage: tools/test-install.sh [BUILD_DIR]   (default build/release, already built)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build/release}" && pwd)

tmp=$(mktemp -d)
# The install below rewrites the build tree's install_manifest.txt, which tools/uninstall.sh
# reads to remove a player's own install from that tree: it is put back afterwards.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$tmp/install_manifest.saved"
restore() {
  if [ -f "$tmp/install_manifest.saved" ]; then cp -p "$tmp/install_manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$tmp"
}
trap restore EXIT
# A space in the prefix: the menu entry must quote the program's path.
prefix="$tmp/installed games"
fail() { echo "test-install: $*" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
# No installed or packaged file may name the source tree or the build tree.
no_build_path() {
  local where=$1 found
  found=$(grep -rlF -e "$src" -e "$build" "$where" || true)
  [ -z "$found" ] || fail "files under $where hold the path of the tree they were built in: $found"
}

echo "-- install to a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
apps=("$prefix"/share/applications/*.desktop)
if [ ${#apps[@]} -ne 1 ] || [ ! -f "${apps[0]}" ]; then fail "expected one desktop entry, found: ${apps[*]}"; fi
id=$(basename "${apps[0]}" .desktop)
for f in games/convoy games/convoy-sim share/convoy/builds/campaign.json share/metainfo/$id.metainfo.xml \
    share/man/man6/convoy.6.gz share/man/man6/convoy-sim.6.gz share/doc/convoy/copyright \
    share/doc/convoy/changelog.Debian.gz share/doc/convoy-tools/copyright share/doc/convoy-tools/components.md; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for program in convoy convoy-sim; do
  file -b "$prefix/games/$program" | grep -q ', stripped' || fail "games/$program is not stripped: $(file -b "$prefix/games/$program")"
  line=$("$prefix/games/$program" --version)
  [[ "$line" == "$program $version"* ]] || fail "$program --version printed \"$line\", expected \"$program $version\""
done
no_build_path "$prefix"
exec_line=$(grep '^Exec=' "${apps[0]}")
[ "$exec_line" = "Exec=\"$prefix/games/convoy\"" ] || fail "the menu entry does not start the installed program: $exec_line"
exec_program=${exec_line#Exec=\"}
"${exec_program%\"}" --version >/dev/null || fail "the menu entry's program does not run: $exec_line"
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
sim=$prefix/games/convoy-sim

echo "-- installed convoy-sim --check, every build"
builds=()
for b in "$prefix"/share/convoy/builds/*.json; do builds+=("$(basename "$b" .json)"); done
[ ${#builds[@]} -ge 5 ] || fail "only ${#builds[@]} builds installed"
for b in "${builds[@]}"; do "$sim" --quiet --check --build "$b"; done
cp "$prefix/share/convoy/builds/render-test.json" "$prefix/share/convoy/builds/installed-only.json"
"$sim" --quiet --check --build installed-only >/dev/null || fail "the installed convoy-sim does not read the installed assets"
rm "$prefix/share/convoy/builds/installed-only.json"

# Where mount namespaces are open to us (root), hide the source tree's assets too: the installed
# tree still runs, and without its assets the program names every place it looked.
if unshare -m true 2>/dev/null; then
  echo "-- installed convoy-sim with the source tree's assets hidden"
  # shellcheck disable=SC2016  # the script's $1 ... are its own arguments
  unshare -m bash -euc '
    mount -t tmpfs none "$1"
    "$2/games/convoy-sim" --quiet --check >/dev/null
    mv "$2/share/convoy" "$2/share/convoy.away"
    status=0
    message=$(CONVOY_ASSETS=$3/nowhere "$2/games/convoy-sim" --quiet --check 2>&1) || status=$?
    mv "$2/share/convoy.away" "$2/share/convoy"
    [ $status -eq 2 ] || { echo "exit status $status without assets: $message" >&2; exit 1; }
    for place in "$2/share/convoy (installed)" "$3/nowhere (\$CONVOY_ASSETS)"; do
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

echo "-- tools/uninstall.sh"
"$src/tools/uninstall.sh" "$build" >/dev/null
left=$(find "$prefix" \( -type f -o -type l -o -name '*convoy*' \) -print)
[ -z "$left" ] || fail "tools/uninstall.sh left: $left"

echo "-- Debian packages"
cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >/dev/null
arch=$(dpkg --print-architecture)
game=$tmp/package/convoy_${version}-1_$arch.deb
tools=$tmp/package/convoy-tools_${version}-1_$arch.deb
[ -f "$game" ] && [ -f "$tools" ] || fail "cpack did not make both packages: $(ls "$tmp/package")"
depends=$(dpkg-deb -f "$game" Depends)
echo "$(basename "$game"): Depends: $depends"
for dep in libc6 libsdl2 libopenal1 libepoxy0 libsqlite3 fonts-dejavu-core libgl1; do
  [[ ", $depends" == *", $dep"* ]] || fail "the game's package does not depend on $dep"
done
tools_depends=$(dpkg-deb -f "$tools" Depends)
echo "$(basename "$tools"): Depends: $tools_depends"
[[ ", $tools_depends," == *", convoy (= ${version}-1),"* ]] || fail "convoy-tools does not depend on convoy (= ${version}-1)"
contents() { dpkg-deb -c "$1" | awk '{ print $6 }'; }
has() { grep -qx "\./$2" <<<"$1" || fail "$3 lacks /$2"; }
lacks() { ! grep -qx "\./$2" <<<"$1" || fail "$3 holds /$2"; }
game_files=$(contents "$game")
tools_files=$(contents "$tools")
for f in usr/games/convoy usr/share/convoy/builds/campaign.json usr/share/applications/$id.desktop \
    usr/share/man/man6/convoy.6.gz usr/share/doc/convoy/copyright usr/share/doc/convoy/changelog.Debian.gz; do
  has "$game_files" "$f" convoy
done
for f in usr/games/convoy-sim usr/share/man/man6/convoy-sim.6.gz usr/share/doc/convoy-tools/copyright \
    usr/share/doc/convoy-tools/changelog.Debian.gz usr/share/doc/convoy-tools/components.md \
    usr/share/doc/convoy-tools/scene-format.md usr/share/doc/convoy-tools/convoy-sim.md; do
  has "$tools_files" "$f" convoy-tools
done
lacks "$game_files" usr/games/convoy-sim convoy
lacks "$tools_files" usr/share/convoy/builds/campaign.json convoy-tools
for deb in "$game" "$tools"; do
  dpkg-deb -x "$deb" "$tmp/unpacked"
done
no_build_path "$tmp/unpacked"
grep -qx "Exec=/usr/games/convoy" "$tmp/unpacked/usr/share/applications/$id.desktop" ||
  fail "the package's menu entry does not start /usr/games/convoy: $(grep Exec= "$tmp/unpacked/usr/share/applications/$id.desktop")"

echo "-- lintian"
# Errors and warnings fail; so does any missing hardening, which lintian reports as information.
status=0
root=()
[ "$(id -u)" -ne 0 ] || root=(--allow-root)
report=$(lintian "${root[@]}" --fail-on error,warning --display-info "$game" "$tools" 2>&1) || status=$?
[ -z "$report" ] || echo "$report"
[ $status -eq 0 ] || fail "lintian found errors or warnings in the packages"
! grep -q 'hardening-' <<<"$report" || fail "lintian finds hardening missing from the programs"
echo "-- installed tree OK"
