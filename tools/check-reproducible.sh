#!/usr/bin/env bash
# Builds the Debian packages twice from the committed sources (HEAD), in two folders of
# different names and depths, with the "package" presets and ccache off, and checks that the
# packages hold the same bytes: every packaged file (the programs first), the control files,
# and the .deb files.
# A difference names the file, and for a program the first strings that differ.
# Run by hand: it makes two release builds of its own (not part of tools/test.sh).
# Usage: tools/check-reproducible.sh [--jobs N] [--keep]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=4
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: tools/check-reproducible.sh [--jobs N] [--keep]" >&2; exit 2 ;;
  esac
done
commit=$(git -C "$src" rev-parse HEAD)
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "check-reproducible: uncommitted changes are not built; checking $commit" >&2
fi

tmp=$(mktemp -d)
if [ $keep -eq 0 ]; then trap 'rm -rf "$tmp"' EXIT; else echo "kept in $tmp"; fi
trees=("$tmp/a" "$tmp/second/much-longer-folder-name/b")

for tree in "${trees[@]}"; do
  echo "-- building $commit in $tree"
  mkdir -p "$(dirname "$tree")"
  git clone -q --no-local --no-checkout "$src" "$tree"
  git -C "$tree" checkout -q --detach "$commit"
  log=$tree.log
  # The packages' own build (the "package" presets), as the README gives it.
  if ! (cd "$tree" && export CCACHE_DISABLE=1 &&
      cmake --preset package && cmake --build --preset package -j "$jobs" && cpack --preset package) >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "check-reproducible: the build in $tree failed; its output: $log (kept)" >&2
    trap - EXIT
    exit 1
  fi
done

status=0
a=${trees[0]}/build/package
b=${trees[1]}/build/package
for deb in "$a"/*.deb; do
  name=$(basename "$deb")
  other=$b/$name
  [ -f "$other" ] || { echo "check-reproducible: $name was made only in the first folder" >&2; status=1; continue; }
  for side in a b; do
    from=$a/$name
    [ $side = b ] && from=$other
    mkdir -p "$tmp/x/$side/$name"
    dpkg-deb -x "$from" "$tmp/x/$side/$name/data"
    dpkg-deb -e "$from" "$tmp/x/$side/$name/control"
  done
  if diff -r "$tmp/x/a/$name" "$tmp/x/b/$name" >"$tmp/diff.txt"; then
    programs=$(cd "$tmp/x/a/$name/data" && find . -path './usr/games/*' -type f | sort | tr '\n' ' ')
    echo "$name: every packaged file and control file the same (programs: $programs)"
  else
    status=1
    echo "check-reproducible: $name differs between the two folders:" >&2
    sed 's/^/  /' "$tmp/diff.txt" >&2
    while IFS= read -r line; do
      [[ "$line" == Binary\ files\ * ]] || continue
      f=$(awk '{ print $3 }' <<<"$line")
      g=${f/\/x\/a\//\/x\/b\/}
      echo "  first strings that differ in ${f#"$tmp"/x/a/}:" >&2
      diff <(strings -n 8 "$f") <(strings -n 8 "$g") | head -n 10 | sed 's/^/    /' >&2 || true
    done <"$tmp/diff.txt"
  fi
  if cmp -s "$deb" "$other"; then
    echo "$name: the .deb files are the same bytes (sha256 $(sha256sum <"$deb" | cut -c1-16)...)"
  else
    echo "$name: the .deb files differ as archives"
    status=1
  fi
done
exit $status
