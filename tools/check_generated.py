#!/usr/bin/env python3
"""Regenerates the meshes and the generated builds (campaign, missions, rally, cargo, rescue, garage, race, hub) into a scratch folder and compares
every file with the committed one under assets/; fails on any difference, and on a committed
file of a generated mission game (its scenes, templates and materials) that no generator writes any more.

Run from anywhere: python3 tools/check_generated.py. Exit status 0 when everything matches.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(TOOLS, "..", "assets")
GENERATORS = ["gen_meshes.py", "gen_campaign_levels.py", "gen_missions.py", "gen_rally.py", "gen_cargo.py", "gen_rescue.py",
              "gen_garage.py", "gen_race.py", "gen_hub.py"]
# Files that only a generator writes: (folder, name prefix).
OWNED = [("meshes", ""), ("scenes/missions", ""), ("templates", "missions_"), ("materials", "missions_"),
         ("scenes/rally", ""), ("materials", "rally_"),
         ("scenes/cargo", ""), ("templates", "cargo_"), ("materials", "cargo_"),
         ("scenes/rescue", ""), ("templates", "rescue_"), ("materials", "rescue_"),
         ("scenes/garage", ""), ("templates", "garage_"), ("materials", "garage_"),
         ("scenes/race", ""), ("templates", "race_"), ("materials", "race_"), ("sounds", "race_"),
         ("templates", "settings_window"), ("templates", "replays_window"), ("scenes/hub", "")]


def files_under(root):
    for folder, _, names in os.walk(root):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), root)


def main():
    problems = []
    with tempfile.TemporaryDirectory() as out:
        for gen in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(TOOLS, gen), "--out", out], capture_output=True,
                                 text=True)
            if run.returncode != 0:
                problems.append(f"{gen} failed:\n{run.stdout}{run.stderr}")
        written = set(files_under(out))
        for rel in sorted(written):
            committed = os.path.join(ASSETS, rel)
            if not os.path.exists(committed):
                problems.append(f"assets/{rel}: written by a generator but not committed")
            elif not filecmp.cmp(committed, os.path.join(out, rel), shallow=False):
                problems.append(f"assets/{rel}: differs from what its generator writes")
        for folder, prefix in OWNED:
            for rel in files_under(os.path.join(ASSETS, folder)):
                if rel.startswith(prefix) and os.path.join(folder, rel) not in written:
                    problems.append(f"assets/{folder}/{rel}: no generator writes it any more")
    for p in problems:
        print(p)
    if problems:
        print("regenerate with the generators in tools/ and commit their output")
        return 1
    print(f"{len(written)} generated files match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
