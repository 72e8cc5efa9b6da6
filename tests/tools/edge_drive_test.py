#!/usr/bin/env python3
"""A player who leaves the route stops at the level's edge: convoy-sim runs each level below
headless, puts its vehicle 45 m inside the edge wall straight ahead of it (on the ground there)
and holds full throttle; the vehicle must come up to the wall, within a few metres of its
inner face, and never pass it (a level that puts a stuck vehicle back on its route may do so),
where without the edge it drives on through the tree line.

    python3 tests/tools/edge_drive_test.py --sim build/bin/convoy-sim [--assets DIR]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import worlds_test  # noqa: E402

# build, scene position in the build, scene file, the vehicle's path
CASES = [
    ("rally", 1, "scenes/rally/level1.json", "/Vehicle"),
    ("missions", 2, "scenes/missions/level2.json", "/Vehicle"),
    ("garage", 1, "scenes/garage/level1.json", "/Vehicle1"),
]
RUN_UP = 45.0     # metres from the wall's inner face to the vehicle's start
DRIVE = 16.0      # seconds of full throttle
NEAR = 8.0        # the vehicle must end within this far of the wall's inner face


def drive(sim, assets, build, scene, rel, vehicle):
    worlds_test.ASSETS = assets
    data = worlds_test.load(rel)
    where = worlds_test.frames(data["objects"])
    objects = list(worlds_test.walk(data["objects"]))
    walls = [worlds_test.Wall(where[path], o) for path, _, o in objects if "/Kit/EdgeWall" in path]
    if not walls:
        return [f"{rel}: no edge walls"]
    terrain = next(o for path, _, o in objects if path == "/Ground/Terrain")
    field = worlds_test.Field(terrain)
    x, z, yaw = where[vehicle]
    ahead = min(d for d in (w.hit((x, z), yaw) for w in walls) if d is not None)
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    start = (x + fx * (ahead - RUN_UP), z + fz * (ahead - RUN_UP))
    timeline = [{"at": 0.5, "do": "move", "object": vehicle,
                 "position": [round(start[0], 3), round(field.at(*start) + 0.6, 3), round(start[1], 3)]},
                {"at": 0.6, "do": "axis", "name": "Vertical", "value": 1}]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "timeline.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(timeline, f)
        run = subprocess.run([sim, "--build", build, "--scene", str(scene), "--assets", assets, "--prefs", ":memory:",
                              "--timeline", path, "--watch", vehicle, "--sample", "0.5",
                              "--seconds", str(DRIVE + 0.6), "--quiet", "--trace", "-"], capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        return [f"{rel}: convoy-sim exited {run.returncode}: {run.stderr[-800:]}"]
    positions = []
    for line in run.stdout.splitlines():
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if isinstance(event, dict) and event.get("kind") == "sample" and event.get("t", 0) > 0.6:
            positions.append((event["position"][0], event["position"][2]))
    if not positions:
        return [f"{rel}: no positions of {vehicle} in the trace:\n{run.stdout[-800:]}"]
    # How far along the way to the wall each sample is, from the start.
    along = [(p[0] - start[0]) * fx + (p[1] - start[1]) * fz for p in positions]
    found = []
    if max(along) > RUN_UP:
        found.append(f"{rel}: the vehicle went {max(along) - RUN_UP:.1f} m past the edge wall's inner face")
    elif max(along) < RUN_UP - NEAR:
        found.append(f"{rel}: the vehicle came no nearer than {RUN_UP - max(along):.1f} m to the edge wall")
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    args = ap.parse_args()
    problems = []
    for case in CASES:
        problems += drive(args.sim, os.path.abspath(args.assets), *case)
    for p in problems:
        print(p)
    print(f"{len(CASES)} levels driven at their edge: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
