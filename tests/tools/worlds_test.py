#!/usr/bin/env python3
"""Every level scene of the seven games stands in a built world: at least 10 distinct shaped
meshes among its renderers (its templates' included) and primitive boxes at most a quarter of
them; a height field with at least 4 m of relief whose drawn mesh has the collider's heights and
which is flat under the level's routes and triggers; an edge of scenery around it, closed by
walls that a vehicle cannot pass (every ray from the level's routes, triggers, bodies and
placed templates meets one, and they stand from under the ground to over its highest hill);
and scenery pieces that stay out of the physics world (no collider, no body).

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


def frames(objects, base=(0.0, 0.0, 0.0), path=""):
    """{path: (world x, world z, world yaw about y)} of every object."""
    out = {}
    for o in objects:
        if not isinstance(o, dict):
            continue
        pos = o.get("position", [0, 0, 0])
        c, s = math.cos(math.radians(base[2])), math.sin(math.radians(base[2]))
        here = f"{path}/{o.get('name', '?')}"
        out[here] = (base[0] + pos[0] * c + pos[2] * s, base[1] - pos[0] * s + pos[2] * c,
                     base[2] + o.get("rotation", [0, 0, 0])[1])
        out.update(frames(o.get("children", []), out[here], here))
    return out


class Wall:
    """An edge wall's box seen from above, and its height range."""

    def __init__(self, frame, o):
        box = next(c["fields"] for c in o.get("components", []) if c.get("type") == "BoxCollider")
        self.x, self.z, self.yaw = frame
        self.hx, self.hz = box["size"][0] / 2, box["size"][2] / 2
        y = o.get("position", [0, 0, 0])[1] + box.get("center", [0, 0, 0])[1]
        self.bottom, self.top = y - box["size"][1] / 2, y + box["size"][1] / 2
        self.trigger = bool(box.get("isTrigger"))

    def local(self, x, z):
        c, s = math.cos(math.radians(self.yaw)), math.sin(math.radians(self.yaw))
        dx, dz = x - self.x, z - self.z
        return dx * c - dz * s, dx * s + dz * c

    def contains(self, p):
        lx, lz = self.local(*p)
        return abs(lx) <= self.hx and abs(lz) <= self.hz

    def hit(self, p, bearing):
        """The distance along the ray from p at `bearing` (degrees from +z towards +x) to the
        box, or None."""
        ox, oz = self.local(*p)
        ex, ez = self.local(p[0] + math.sin(math.radians(bearing)), p[1] + math.cos(math.radians(bearing)))
        dx, dz = ex - ox, ez - oz
        near, far = 0.0, math.inf
        for o_, d, h in ((ox, dx, self.hx), (oz, dz, self.hz)):
            if abs(d) < 1e-12:
                if abs(o_) > h:
                    return None
                continue
            t0, t1 = sorted(((-h - o_) / d, (h - o_) / d))
            near, far = max(near, t0), min(far, t1)
        return near if near <= far else None


def edge_problems(objects, field):
    """Each Kit's edge is closed by its walls around every point of its level."""
    found = []
    where = frames(objects)
    walked = list(walk(objects))
    kits = [path for path, _, o in walked if o.get("name") == "Kit"]

    def root_of(kit):
        # The kit's highest ancestor that holds no other kit: its level.
        parts = kit.split("/")
        for n in range(2, len(parts)):
            top = "/".join(parts[:n])
            if not any(k != kit and k.startswith(top + "/") for k in kits):
                return top
        return kit
    roots = {root_of(k) for k in kits}
    for kit in kits:
        root = root_of(kit)
        walls = [Wall(where[path], o) for path, _, o in walked
                 if path.startswith(kit + "/EdgeWall") and path.count("/") == kit.count("/") + 1]
        if len(walls) < 4 or any(w.trigger for w in walls):
            found.append(f"{kit}: {len(walls)} solid edge walls")
            continue
        high = max(field.heights) * field.sy
        for w in walls:
            if w.bottom > -1 or w.top < high + 3:
                found.append(f"{kit}: an edge wall from {w.bottom:.1f} to {w.top:.1f} m, the ground up to {high:.1f} m")
                break
        # The level's points: its own and the scene's shared ones, not another level's. Of a
        # trigger, the point of its box nearest the walls' middle: a lake or a drop whose fail
        # zone reaches beyond the edge needs only to begin inside it.
        middle = (sum(w.x for w in walls) / len(walls), sum(w.z for w in walls) / len(walls))

        def nearest_of(path, box):
            x, z, yaw = where[path]
            cs, sn = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            dx, dz = middle[0] - x, middle[1] - z
            lx, lz = dx * cs - dz * sn, dx * sn + dz * cs
            cx, cz = box.get("center", [0, 0, 0])[0], box.get("center", [0, 0, 0])[2]
            lx = min(max(lx, cx - box["size"][0] / 2), cx + box["size"][0] / 2)
            lz = min(max(lz, cz - box["size"][2] / 2), cz + box["size"][2] / 2)
            return x + lx * cs + lz * sn, z - lx * sn + lz * cs
        points = []
        for path, p, o in walked:
            if any(path == r or path.startswith(r + "/") for r in roots if r != root) or "/Kit/" in path + "/":
                continue
            kinds = {c.get("type") for c in o.get("components", [])}
            triggers = [c["fields"] for c in o.get("components", []) if c.get("type") == "BoxCollider"
                        and c.get("fields", {}).get("isTrigger") and isinstance(c["fields"].get("size"), list)]
            if triggers:
                points.append((path, nearest_of(path, triggers[0])))
            elif "Rigidbody" in kinds or "template" in o:
                points.append((path, p))
            for c in o.get("components", []):
                wp = c.get("fields", {}).get("waypoints")
                if isinstance(wp, list):
                    # Waypoints in the object's own frame, turned and moved with it.
                    x, z, yaw = where[path]
                    cs, sn = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
                    points += [(f"{path} waypoint {i}", (x + q[0] * cs + q[2] * sn, z - q[0] * sn + q[2] * cs))
                               for i, q in enumerate(wp) if isinstance(q, list) and len(q) == 3]
        for path, p in points:
            if any(w.contains(p) for w in walls):
                found.append(f"{kit}: {path} at ({p[0]:.0f}, {p[1]:.0f}) lies in an edge wall")
                break
            gap = next((b for b in range(0, 360, 10) if all(w.hit(p, b) is None for w in walls)), None)
            if gap is not None:
                found.append(f"{kit}: from {path} at ({p[0]:.0f}, {p[1]:.0f}) the way out at bearing {gap} meets no edge wall")
                break
    return found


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
    found += edge_problems(data["objects"], field)
    for path, kit in kits:
        for piece in kit.get("children", []):
            if piece.get("name", "").startswith("EdgeWall"):
                continue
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
