#!/usr/bin/env python3
"""Every level scene of the seven games stands in a built world: at least 10 distinct shaped
meshes among its renderers (its templates' included) and primitive boxes at most a quarter of
them; a height field with at least 4 m of relief whose drawn mesh has the collider's heights and
which is flat under the level's routes and triggers; an edge of scenery around it; and scenery
pieces that stay out of the physics world (no collider, no body).

    python3 tests/tools/worlds_test.py [ASSETS_DIR]
"""
import json
import math
import os
import sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                                 "assets")
GAMES = ["campaign", "missions", "rally", "cargo", "rescue", "garage", "race"]
PHYSICS = {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider", "Rigidbody"}
DROP = 0.02  # the drawn terrain lies this far under the collider's surface


def load(rel):
    with open(os.path.join(ASSETS, rel), encoding="utf-8") as f:
        return json.load(f)


def mesh_uses(node, out):
    """The meshes of every renderer under node, instances' templates included."""
    if isinstance(node, dict):
        if node.get("type") == "MeshRenderer":
            out.append(node.get("fields", {}).get("mesh", ""))
        if isinstance(node.get("template"), str):
            mesh_uses(load(f"templates/{node['template']}.json"), out)
        for v in node.values():
            mesh_uses(v, out)
    elif isinstance(node, list):
        for v in node:
            mesh_uses(v, out)
    return out


def walk(objects, base=(0.0, 0.0, 0.0), path=""):
    """(path, world (x, z), object) of every object, following turns about y."""
    for o in objects:
        if not isinstance(o, dict):
            continue
        pos = o.get("position", [0, 0, 0])
        c, s = math.cos(math.radians(base[2])), math.sin(math.radians(base[2]))
        p = (base[0] + pos[0] * c + pos[2] * s, base[1] - pos[0] * s + pos[2] * c)
        here = f"{path}/{o.get('name', '?')}"
        yield here, p, o
        yield from walk(o.get("children", []), (p[0], p[1], base[2] + o.get("rotation", [0, 0, 0])[1]), here)


class Field:
    """The scene's height field: its collider's heights, and the height at a point."""

    def __init__(self, terrain):
        fields = terrain["components"][0]["fields"]
        self.heights, (self.sx, self.sy, self.sz) = fields["heights"], fields["size"]
        self.n = int(round(math.sqrt(len(self.heights))))
        self.x0, self.z0 = terrain["position"][0], terrain["position"][2]
        self.mesh = next(c["fields"]["mesh"] for c in terrain["components"] if c["type"] == "MeshRenderer")

    def sample(self, ix, iz):
        return self.heights[iz * self.n + ix] * self.sy

    def at(self, x, z):
        fx, fz = (x - self.x0) / self.sx * (self.n - 1), (z - self.z0) / self.sz * (self.n - 1)
        if not (0 <= fx <= self.n - 1 and 0 <= fz <= self.n - 1):
            return 0.0
        ix, iz = min(int(fx), self.n - 2), min(int(fz), self.n - 2)
        # The highest corner of the cell: flat means every corner around the point is flat.
        return max(self.sample(ix + a, iz + b) for a in (0, 1) for b in (0, 1))


def problems_of(rel):
    data = load(rel)
    found = []
    uses = mesh_uses(data["objects"], [])
    shaped = {m for m in uses if m.startswith("meshes/")}
    boxes = sum(1 for m in uses if m == "primitive:box")
    if len(shaped) < 10:
        found.append(f"only {len(shaped)} distinct shaped meshes")
    if boxes * 4 > len(uses):
        found.append(f"{boxes} of its {len(uses)} mesh uses are primitive boxes")
    objects = list(walk(data["objects"]))
    terrain = [o for path, _, o in objects if path == "/Ground/Terrain"]
    if not terrain:
        return found + ["no /Ground/Terrain"]
    field = Field(terrain[0])
    relief = max(field.heights) * field.sy - min(field.heights) * field.sy
    if relief < 4:
        found.append(f"the terrain's relief is {relief:.1f} m")
    # The drawn mesh has the collider's heights, sample for sample.
    with open(os.path.join(ASSETS, field.mesh), encoding="utf-8") as f:
        ys = [float(line.split()[2]) for line in f if line.startswith("v ")]
    if len(ys) != field.n ** 2:
        found.append(f"{field.mesh} has {len(ys)} vertices for {field.n ** 2} heights")
    else:
        worst = max(abs(ys[k] + DROP - field.heights[k] * field.sy) for k in range(len(ys)))
        if worst > 0.01:
            found.append(f"{field.mesh} lies up to {worst:.2f} m off its collider's heights")
    # Flat under the routes (their waypoints and the middles between them) and the triggers.
    for path, p, o in objects:
        for c in o.get("components", []):
            fields = c.get("fields", {})
            points = fields.get("waypoints") if isinstance(fields.get("waypoints"), list) else []
            points = [(q[0], q[2]) for q in points if isinstance(q, list) and len(q) == 3]
            checks = points + [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(points, points[1:])]
            if c.get("type") == "BoxCollider" and fields.get("isTrigger"):
                checks.append(p)
            for x, z in checks:
                if field.at(x, z) > 0.05:
                    found.append(f"{path}: the ground rises {field.at(x, z):.1f} m at ({x:.0f}, {z:.0f})")
                    break
    kits = [(path, o) for path, _, o in objects if str(o.get("name", "")).startswith("Kit")]
    edges = sum(1 for _, o in kits for k in o.get("children", []) if k.get("name", "").startswith("Edge"))
    if edges < 12:
        found.append(f"only {edges} edge pieces around the level")
    for path, kit in kits:
        for piece in kit.get("children", []):
            touched = [c["type"] for c in piece.get("components", []) if c.get("type") in PHYSICS]
            if touched or piece.get("children"):
                found.append(f"{path}/{piece['name']}: a scenery piece with {touched or 'children'}")
    return found


def main():
    failures = 0
    for game in GAMES:
        for entry in load(f"builds/{game}.json")["scenes"]:
            if not entry.get("level"):
                continue
            for problem in problems_of(entry["file"]):
                print(f"{entry['file']}: {problem}")
                failures += 1
    checked = sum(1 for g in GAMES for e in load(f"builds/{g}.json")["scenes"] if e.get("level"))
    print(f"{checked} level scenes checked: {failures} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
