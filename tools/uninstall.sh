#!/usr/bin/env bash
# Removes a prefix install (cmake --install BUILD_DIR --prefix PREFIX): every file named in the
# list that the install wrote to BUILD_DIR/install_manifest.txt, then the folders of convoy's own
# that this leaves empty (PREFIX/share/convoy/..., PREFIX/share/doc/convoy...). Shared folders
# such as PREFIX/share/applications stay.
# Usage: tools/uninstall.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build/release}
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest; it is written by cmake --install $build (run the same install again to have it)" >&2
  exit 2
fi

# The prefix: where the game's copyright file went (PREFIX/share/doc/convoy/copyright).
prefix=$(sed -n 's|/share/doc/convoy/copyright$||p' "$manifest" | head -n 1)
if [ -z "$prefix" ]; then
  echo "uninstall: $manifest is not the list of a convoy install (no share/doc/convoy/copyright in it)" >&2
  exit 2
fi

removed=0
dirs=()
while IFS= read -r file || [ -n "$file" ]; do  # the list's last line has no line break
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  dirs+=("$(dirname -- "$file")")
done <"$manifest"

# Deepest first, so that a folder emptied by removing its empty subfolders goes too.
while IFS= read -r dir; do
  while [[ "$dir" == "$prefix"/* ]] && [[ "${dir#"$prefix"/}" == *convoy* ]] && [ -d "$dir" ] &&
      [ -z "$(ls -A -- "$dir")" ]; do
    rmdir -- "$dir"
    dir=$(dirname -- "$dir")
  done
done < <(printf '%s\n' "${dirs[@]}" | sort -u | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2-)
echo "uninstall: removed $removed files listed in $manifest"
