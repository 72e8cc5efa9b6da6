"""Scene pieces shared by the level generators in tools/: objects and components, UI widgets
(texts, buttons, bars, panels, windows), ground, sun, road pieces, triggers, solid props,
vehicle instances and cameras, and the writers of scene, template and build files.

Every piece returns plain dicts in the scene-file format of docs/scene-format.md, so a
generator is a level table plus a few lines that put the pieces together. Numbers are rounded
to four decimals so that the output is the same on every machine. Standard library only.
"""

import json
import math
import os

# Layers: the army truck's cab collider sits on CAB_LAYER and the level's triggers and solid
# level objects on LEVEL_LAYER; the two layers never meet, so a trigger or a hazard meets only
# the chassis collider and each contact is reported once per vehicle.
CAB_LAYER = 9
LEVEL_LAYER = 10

SKY = [0.55, 0.7, 0.9, 1]
BUTTON_PICTURE = "textures/button.png"
# The HUD's arrowhead and dot (tools/gen_textures.py).
HUD_ARROW = "textures/hud_arrow.png"
HUD_DOT = "textures/hud_dot.png"
CLICK = "sounds/click.wav"
# The menus' More-games link: the program's own link to the game chooser.
MORE_GAMES_URL = "convoy:hub"


# [SECTION] Numbers and geometry

def r4(v):
    return round(v, 4)


def vec(values):
    return [r4(v) for v in values]


def heading(a, b):
    """Yaw (degrees) of the direction from a to b, both (x, z); 0 is +z, 90 is +x."""
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def beside(route, seg, t, side):
    """The point `side` metres to the right of the route's segment `seg` (1-based: from
    route[seg - 1] to route[seg]) at fraction t, and the segment's heading."""
    a, b = route[seg - 1], route[seg]
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    ux, uz = dx / length, dz / length
    # Right of the driving direction (x right, z forward): (uz, -ux).
    return (a[0] + dx * t + uz * side, a[1] + dz * t - ux * side), heading(a, b)


def along(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def seg_distance(p, a, b):
    """Distance from p to the segment a-b (all (x, z))."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / (dx * dx + dz * dz)))
    return math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t)


def route_distance(p, route):
    """Distance from p to the nearest segment of the route."""
    return min(seg_distance(p, route[i - 1], route[i]) for i in range(1, len(route)))


def bends(route):
    """The turn (degrees, unsigned) at every inner point of the route."""
    out = []
    for i in range(1, len(route) - 1):
        d = heading(route[i], route[i + 1]) - heading(route[i - 1], route[i])
        out.append(abs((d + 180) % 360 - 180))
    return out


# [SECTION] Objects and components

def obj(name, position=(0, 0, 0), rotation=None, components=None, children=None, **extra):
    o = {"name": name, "position": vec(position)}
    if rotation is not None:
        o["rotation"] = vec(rotation)
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def instance(template, name, position=(0, 0, 0), rotation=None, **extra):
    o = {"template": template, "name": name, "position": vec(position)}
    if rotation is not None:
        o["rotation"] = vec(rotation)
    o.update(extra)
    return o


def bind(path, component, op, *args):
    b = {"object": path, "component": component, "op": op}
    if args:
        b["args"] = list(args)
    return b


def set_active(path, value):
    return bind(path, "GameObject", "SetActive", value)


# Meshes of tools/gen_meshes.py: props in the unit box's space and tyres and rims in the
# cylinder's, so they stand in for a primitive at the same scale; car bodies, cabins, glass and
# the tipper body at their size in metres (scale 1).
GENERATED_SHAPES = ("cone", "cone_band", "barrel", "rock", "boulder", "crown", "trunk", "roof", "barrier", "tyre", "rim",
                    "wheel", "dump_bed", "car_body", "car_cabin", "car_glass", "road_slab", "walls", "hedgehog", "sails",
                    "flippers", "star", "truck_chassis", "truck_cab", "bus_windows")
# The scenery kits' meshes (tools/gen_meshes.py): at their size in metres, standing on their
# origin, coloured by their vertex colours under the one white SCENERY material.
KIT_SHAPES = ("pine", "pine_snow", "oak", "birch", "bush", "palm_tree", "cactus", "cliff", "stones", "cottage", "barn",
              "tent", "hut", "warehouse", "shop", "container", "fence", "stone_wall", "sandbags", "sign", "crate",
              "drums", "lamp_post", "hay_bale", "water_tower", "container_stack", "treeline", "treeline_broadleaf",
              "treeline_pine", "treeline_snow", "ridge", "fence_run", "stone_wall_run", "sandbags_run")
SCENERY = "materials/scenery.json"


def mesh_asset(shape):
    return f"meshes/{shape}.obj" if shape in GENERATED_SHAPES + KIT_SHAPES else f"primitive:{shape}"


def mesh(name, position, scale, material, shape="box", rotation=None, **extra):
    """A drawn primitive (box, sphere, cylinder, capsule, plane, quad) or generated mesh
    (GENERATED_SHAPES) without a collider."""
    return obj(name, position, rotation, scale=vec(scale),
               components=[comp("MeshRenderer", mesh=mesh_asset(shape), materials=[material])], **extra)


def solid(name, position, size, material, tag=None, rotation=None, children=None, shape="box", layer=LEVEL_LAYER):
    """A static block with a box collider of `size` standing on `position` (its base), drawn
    as one primitive or generated mesh of that size (the cylinder primitive is two units tall)."""
    drawn = (size[0], size[1] / 2, size[2]) if shape == "cylinder" else size
    o = obj(name, position, rotation,
            components=[comp("BoxCollider", center=[0, r4(size[1] / 2), 0], size=vec(size))],
            children=[mesh("Shape", (0, size[1] / 2, 0), drawn, material, shape), *(children or [])])
    if tag:
        o["tag"] = tag
    o["layer"] = layer
    return o


def trigger(name, point, yaw, size, tag=None, children=None, components=(), active=True, y=0):
    """A trigger box of `size` standing on the ground at `point` (x, z), turned by `yaw`."""
    o = obj(name, (point[0], y, point[1]), (0, yaw, 0),
            [comp("BoxCollider", center=[0, r4(size[1] / 2), 0], size=vec(size), isTrigger=True), *components],
            children)
    o["tag"] = tag or name
    o["layer"] = LEVEL_LAYER
    if not active:
        o["active"] = False
    return o


def zone_clearance(route, centre, yaw, width, length, step=0.5):
    """How far the route keeps from a box zone (centre (x, z), turned by yaw, width across,
    length along its own z): the smallest distance of a route point, sampled every `step`
    metres, from the zone's rectangle (0 where the route enters it)."""
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    best = float("inf")
    for a, b in zip(route, route[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
        for i in range(n + 1):
            px, pz = along(a, b, i / n)
            dx, dz = px - centre[0], pz - centre[1]
            # Into the zone's frame: its x to the right, z along.
            lx, lz = dx * c - dz * s, dx * s + dz * c
            ox, oz = max(0.0, abs(lx) - width / 2), max(0.0, abs(lz) - length / 2)
            best = min(best, math.hypot(ox, oz))
    return best


class Rng:
    """A small seeded generator (an LCG) for scattering scenery the same way everywhere."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 2 ** 32 or 1

    def next(self):
        self.state = (1664525 * self.state + 1013904223) % 2 ** 32
        return self.state / 2 ** 32

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()


def scatter(rng, count, bounds, keep_away, tries=40):
    """Up to `count` points (x, z) inside bounds (x0, z0, x1, z1) for which keep_away(p) is
    true, at least 5 m apart."""
    x0, z0, x1, z1 = bounds
    points = []
    for _ in range(count):
        for _ in range(tries):
            p = (rng.uniform(x0, x1), rng.uniform(z0, z1))
            if keep_away(p) and all(math.hypot(p[0] - q[0], p[1] - q[1]) >= 5 for q in points):
                points.append(p)
                break
    return points


def route_bounds(route, margin):
    xs, zs = [p[0] for p in route], [p[1] for p in route]
    return (min(xs) - margin, min(zs) - margin, max(xs) + margin, max(zs) + margin)


# [SECTION] World: physics, sun, ground, road, cameras

def physics():
    return obj("Physics", components=[comp("PhysicsSettings", ignoreLayerPairs=[[CAB_LAYER, LEVEL_LAYER]])])


def sun(rotation=(50, -30, 0), ambient=(0.35, 0.37, 0.42, 1), intensity=1):
    return obj("Sun", rotation=rotation,
               components=[comp("Light", intensity=intensity, ambientColor=list(ambient))])


def ground(material, centre=(0, 0), size=(900, 900), children=()):
    """The endless flat ground collider with a drawn field of `size` around `centre`."""
    return obj("Ground", components=[comp("TerrainCollider")], children=[
        mesh("GroundPlane", (centre[0], -0.05, centre[1]), (size[0], 0.1, size[1]), material), *children])


def strip(name, a, b, width, material, y=0.01, thick=0.02, overlap=0.0, active=True, children=None, shape="box"):
    """A flat strip from a to b (x, z): a road piece, a causeway, a kerb. The drawn box is a
    child ("Surface"), so that children added to the strip keep their own scale; the strip's
    origin is the middle of a-b, its z axis points from a to b."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    mid = along(a, b, 0.5)
    o = obj(name, (mid[0], y, mid[1]), (0, heading(a, b), 0), children=[
        mesh("Surface", (0, 0, 0), (width, thick, length + overlap), material, shape), *(children or [])])
    if not active:
        o["active"] = False
    return o


def road_pieces(route, width, material, prefix="Road", y=0.01, active=True, overlap=None):
    """One strip per route segment, long enough to overlap its neighbours at the bends;
    neighbours alternate in height by 2 mm so that their overlaps never flicker. Each is drawn
    as the road slab (verges and wheel tracks darkened in the material's colour)."""
    overlap = width * 0.9 if overlap is None else overlap
    return [strip(f"{prefix}{i}", route[i - 1], route[i], width, material, y + 0.002 * (i % 2), overlap=overlap,
                  active=active, shape="road_slab") for i in range(1, len(route))]


def camera(name, position, rotation, fov=55, depth=1, background=SKY, active=True):
    o = obj(name, position, rotation,
            [comp("Camera", fieldOfView=fov, depth=depth, backgroundColor=list(background))])
    if not active:
        o["active"] = False
    return o


def chase_camera(car, distance, height, background=SKY, name="ChaseCamera"):
    return instance("chase_camera", name, (0, 2.5, -8), overrides={".": {"components": {
        "Camera": {"fields": {"backgroundColor": list(background)}},
        "CarCameraScript": {"fields": {"car": car, "distance": distance, "height": height}}}}})


# [SECTION] Scenery

def tree(name, point, height, trunk_material=None, crown_material="", yaw=0):
    """A tree `height` metres high, one kit mesh: a pine under snow where the crown's material
    is snowy, else a broad-leaved tree, a pine or a birch by turns (the materials are those of
    the older tree of three pieces, kept for callers)."""
    if "snow" in crown_material or "white" in crown_material:
        shape, tall = "pine_snow", 5.0
    else:
        shape, tall = (("oak", 5.5), ("pine", 5.0), ("birch", 5.0))[int(abs(yaw) * 7 + abs(point[0])) % 3]
    return kit_piece(name, shape, point, yaw, r4(height / tall))


def palm(name, point, height, trunk_material=None, leaf_material=None, yaw=0):
    """A palm `height` metres high: the kit's palm (a curving trunk and eight fronds), coloured
    by its own vertex colours (the materials are those of the older palm, kept for callers)."""
    return kit_piece(name, "palm_tree", point, yaw, r4(height / 6.2))


def house(name, point, yaw, size, wall_material, roof_material):
    w, h, d = size
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Walls", (0, h / 2, 0), (w, h, d), wall_material, "walls"),
        mesh("Roof", (0, h + 0.6, 0), (w + 0.6, 1.2, d + 0.6), roof_material, "roof")])


# [SECTION] Scenery kits: trees, rocks, buildings, fences, signs and lamps around a level
#
# A level's setting names its kit. kit_scenery() rings the level's ground with the kit's edge
# (a tree line, crags, walls or stacked containers) so that the world reads as ending there,
# scatters trees, bushes, rocks and a few buildings of the setting between the route and that
# edge, runs fences beside the road here and there and puts signs at its bends (and lamps along
# it in towns and docks). Nothing of it has a collider: it stands clear of the route and of the
# level's own no-go areas (`keep`), where no vehicle goes, so it stays out of the physics world.
# Everything draws with the one SCENERY material, so the renderer merges it into a few batches.
# Only the edge stops a vehicle: four undrawn walls (EdgeWall1..4, one box collider each) run
# along it just inside its pieces, their ends overlapping at the corners, so that a player who
# leaves the route stops at the tree line instead of driving through it into nothing.

# Each kit: weighted (shape, weight) lists for the edge, the trees, the ground cover and the
# buildings, the props beside the buildings, the fence shape, and whether lamps line the road.
KITS = {
    "army": {"edge": (("treeline", 4), ("treeline_pine", 2), ("ridge", 1)),
             "trees": (("pine", 3), ("oak", 2), ("birch", 1)),
             "cover": (("bush", 3), ("stones", 2)), "buildings": (("tent", 3), ("hut", 2), ("water_tower", 1)),
             "props": ("sandbags", "crate", "drums"), "fence": "sandbags", "lamps": False},
    "farm": {"edge": (("treeline_broadleaf", 3), ("treeline", 1)), "trees": (("oak", 3), ("birch", 2)),
             "cover": (("bush", 3), ("hay_bale", 2), ("stones", 1)),
             "buildings": (("barn", 2), ("cottage", 3), ("water_tower", 1)), "props": ("hay_bale", "crate", "fence"),
             "fence": "fence", "lamps": False},
    "town": {"edge": (("treeline_broadleaf", 3), ("treeline", 1)), "trees": (("oak", 2), ("birch", 2)),
             "cover": (("bush", 3), ("stones", 1)), "buildings": (("shop", 3), ("cottage", 2), ("warehouse", 1)),
             "props": ("crate", "drums", "lamp_post"), "fence": "stone_wall", "lamps": True},
    "docks": {"edge": (("container_stack", 3), ("warehouse", 1), ("treeline_broadleaf", 1)),
              "trees": (("palm_tree", 2), ("bush", 1)),
              "cover": (("crate", 2), ("drums", 2), ("stones", 1)),
              "buildings": (("warehouse", 3), ("container", 3), ("hut", 1)), "props": ("crate", "drums", "container"),
              "fence": "stone_wall", "lamps": True},
    "desert": {"edge": (("ridge", 3), ("cliff", 1)), "trees": (("palm_tree", 2), ("cactus", 3)),
               "cover": (("stones", 3), ("bush", 1)), "buildings": (("hut", 2), ("cottage", 1), ("water_tower", 1)),
               "props": ("drums", "crate", "stones"), "fence": "fence", "lamps": False},
    "snow": {"edge": (("treeline_snow", 5), ("ridge", 1)), "trees": (("pine_snow", 4), ("birch", 1)),
             "cover": (("stones", 2), ("pine_snow", 1)), "buildings": (("cottage", 2), ("hut", 1), ("barn", 1)),
             "props": ("crate", "drums", "fence"), "fence": "fence", "lamps": False},
    "forest": {"edge": (("treeline_pine", 3), ("treeline", 2)), "trees": (("pine", 2), ("oak", 2), ("birch", 2)),
               "cover": (("bush", 3), ("stones", 2)), "buildings": (("cottage", 2), ("barn", 1)),
               "props": ("crate", "fence", "hay_bale"), "fence": "fence", "lamps": False},
}
# How far a building's middle keeps from the route, beyond the level's own clearance.
BUILDING_MARGIN = 8
# The edge's walls: their inner faces this far inside the edge's line, this thick, standing from
# EDGE_WALL_FOOT under the ground to EDGE_WALL_TOP over it (over the highest hill), and at least
# EDGE_WALL_CLEAR metres from every route.
EDGE_WALL_INSET, EDGE_WALL_THICK, EDGE_WALL_FOOT, EDGE_WALL_TOP, EDGE_WALL_CLEAR = 1.0, 4.0, 5.0, 40.0, 20.0


def edge_walls(bounds, routes):
    """The four walls along the edge of `bounds` (x0, z0, x1, z1), each a box collider on the
    level's layer; a route within EDGE_WALL_CLEAR of one is an error of the level."""
    x0, z0, x1, z1 = bounds
    i, t = EDGE_WALL_INSET, EDGE_WALL_THICK
    h = EDGE_WALL_FOOT + EDGE_WALL_TOP
    # (centre x, centre z, size x, size z): the z walls span the x walls' ends.
    walls = [((x0 + x1) / 2, z0 + i - t / 2, x1 - x0 - 2 * i + 2 * t, t),
             (x1 - i + t / 2, (z0 + z1) / 2, t, z1 - z0 - 2 * i + 2 * t),
             ((x0 + x1) / 2, z1 - i + t / 2, x1 - x0 - 2 * i + 2 * t, t),
             (x0 + i - t / 2, (z0 + z1) / 2, t, z1 - z0 - 2 * i + 2 * t)]
    out = []
    for k, (cx, cz, sx, sz) in enumerate(walls, 1):
        for r in routes:
            for q in r:
                if abs(q[0] - cx) < sx / 2 + EDGE_WALL_CLEAR and abs(q[1] - cz) < sz / 2 + EDGE_WALL_CLEAR:
                    raise ValueError(f"the route point ({q[0]}, {q[1]}) lies within {EDGE_WALL_CLEAR} m of EdgeWall{k}")
        o = obj(f"EdgeWall{k}", (r4(cx), 0, r4(cz)), components=[
            comp("BoxCollider", center=[0, r4(EDGE_WALL_TOP - h / 2), 0], size=[r4(sx), r4(h), r4(sz)])])
        o["layer"] = LEVEL_LAYER
        out.append(o)
    return out


def _pick(rng, weighted):
    total = sum(w for _, w in weighted)
    x = rng.uniform(0, total)
    for shape, w in weighted:
        x -= w
        if x < 0:
            return shape
    return weighted[-1][0]


def kit_piece(name, shape, point, yaw, size=1.0):
    """One scenery piece of a kit: `shape` at `point` (x, z), turned by yaw, scaled by size."""
    return mesh(name, (point[0], 0, point[1]), (size, size, size), SCENERY, shape, rotation=(0, yaw, 0))


def kit_scenery(setting, seed, routes, keep=lambda p: True, clearance=14, margin=60, count=36, edge=True,
                near=None, bounds=None, name="Kit"):
    """The scenery of a level in the kit of `setting` (KITS), one object `name` holding it, clear of
    every route in `routes` by `clearance` metres (signs and lamps by `near`, 1.5 m off a road
    of that half-width when given) and of the points that `keep` refuses: the edge around the
    routes' bounds widened by `margin` (or `bounds`, (x0, z0, x1, z1)), `count` pieces scattered
    inside it, fence runs and signs at the bends."""
    kit, rng = KITS[setting], Rng(seed)
    # Without repeated points (a closed loop may end where it began).
    routes = [[q for k, q in enumerate(r) if k == 0 or tuple(q) != tuple(r[k - 1])] for r in routes]
    routes = [r for r in routes if len(r) >= 2]

    def clear(p, d=clearance):
        return all(route_distance(p, r) >= d for r in routes) and keep(p)
    if bounds is None:
        boxes = [route_bounds(r, margin) for r in routes]
        bounds = (min(b[0] for b in boxes), min(b[1] for b in boxes),
                  max(b[2] for b in boxes), max(b[3] for b in boxes))
    x0, z0, x1, z1 = bounds
    out = []
    if edge:
        # The edge: a ring of the kit's edge pieces (rows of trees, ridges, stacks 30 to 40 m
        # long, along the edge) every 34 to 40 m, each pushed a little out.
        corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
        k = 0
        for i in range(4):
            a, b = corners[i], corners[(i + 1) % 4]
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            t = rng.uniform(0, 4)
            while t < length:
                side = rng.uniform(0, 6)
                out_dir = ((b[1] - a[1]) / length, -(b[0] - a[0]) / length)
                p = (a[0] + (b[0] - a[0]) * t / length + out_dir[0] * side,
                     a[1] + (b[1] - a[1]) * t / length + out_dir[1] * side)
                shape = _pick(rng, kit["edge"])
                if clear(p, clearance + BUILDING_MARGIN):
                    k += 1
                    yaw = heading(a, b) + 90 + (rng.uniform(-12, 12) if shape != "warehouse" else 0)
                    out.append(kit_piece(f"Edge{k}", shape, p, r4(yaw), r4(rng.uniform(0.9, 1.25))))
                t += rng.uniform(34, 40)
        out += edge_walls(bounds, routes)
    # Between the route and the edge: buildings with their props, trees, ground cover.
    inner = (x0 + 6, z0 + 6, x1 - 6, z1 - 6)
    taken = []
    for i, p in enumerate(scatter(rng, count, inner, clear), 1):
        roll = rng.next()
        if roll < 0.16 and clear(p, clearance + BUILDING_MARGIN):
            shape = _pick(rng, kit["buildings"])
            near_route = min(routes, key=lambda r: route_distance(p, r))
            # Facing the nearest route point, so that a building shows its front to the road.
            q = min(near_route, key=lambda c: math.hypot(c[0] - p[0], c[1] - p[1]))
            yaw = heading(p, q)
            out.append(kit_piece(f"Building{i}", shape, p, r4(yaw)))
            for j, (dx, dz) in enumerate(((6.5, 2.0), (-6.0, -3.0))):
                c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
                prop = (p[0] + dx * c + dz * s, p[1] - dx * s + dz * c)
                if clear(prop):
                    out.append(kit_piece(f"Prop{i}_{j + 1}", kit["props"][(i + j) % len(kit["props"])], prop,
                                         r4(yaw + 15 * j)))
        elif roll < 0.66:
            out.append(kit_piece(f"Tree{i}", _pick(rng, kit["trees"]), p, r4(rng.uniform(0, 360)),
                                 r4(rng.uniform(0.8, 1.4))))
        else:
            out.append(kit_piece(f"Cover{i}", _pick(rng, kit["cover"]), p, r4(rng.uniform(0, 360)),
                                 r4(rng.uniform(0.8, 1.3))))
        taken.append(p)
    # Fence runs (four sections in one piece) beside some straights, and signs (lamps) at the
    # road's side.
    fence = kit["fence"] + "_run"
    run = 12.0 if fence == "sandbags_run" else 16.0
    n_run = 0
    for r in routes:
        for seg in range(1, len(r)):
            a, b = r[seg - 1], r[seg]
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            if length >= 40 and rng.next() < 0.5:
                side = (clearance + 1) * (1 if rng.next() < 0.5 else -1)
                pieces = min(2, int((length - 16) / run))
                start = rng.uniform(8, max(8.0, length - 8 - pieces * run))
                for j in range(pieces):
                    t = (start + (j + 0.5) * run) / length
                    p, yaw = beside(r, seg, t, side)
                    if clear(p, clearance):
                        n_run += 1
                        out.append(kit_piece(f"Fence{n_run}", fence, p, r4(yaw + 90)))
    if near is not None:
        for ri, r in enumerate(routes, 1):
            turns = bends(r)
            for i in range(1, len(r) - 1):
                if turns[i - 1] < 15:
                    continue
                # On the outside of the bend, facing the traffic coming into it.
                d = heading(r[i], r[i + 1]) - heading(r[i - 1], r[i])
                right = ((d + 180) % 360 - 180) > 0
                p, yaw = beside(r, i, 0.85, (near + 1.5) * (-1 if right else 1))
                if clear(p, near):
                    out.append(kit_piece(f"Sign{ri}_{i}", "sign", p, r4(yaw + 180)))
            if kit["lamps"]:
                for seg in range(1, len(r)):
                    a, b = r[seg - 1], r[seg]
                    length = math.hypot(b[0] - a[0], b[1] - a[1])
                    for j in range(int(length // 30)):
                        t = (15 + 30 * j) / length
                        side = (near + 1.5) * (1 if j % 2 else -1)
                        p, yaw = beside(r, seg, t, side)
                        if t < 1 and clear(p, near):
                            # The lamp's arm (its +x) reaches over the road.
                            out.append(kit_piece(f"Lamp{ri}_{seg}_{j + 1}", "lamp_post", p,
                                                 r4(yaw + (180 if side > 0 else 0))))
    return obj(name, comment=f"kit: {setting}", children=out)


# [SECTION] Terrain: rolling ground with flats where the level is
#
# add_terrain() gives a level scene hills: a height field (a TerrainCollider with `heights`, on
# the child "Terrain" of the scene's "Ground") and the mesh of the same heights drawn over the
# ground's field (meshes/terrain/NAME.obj, written with the scene). The field is flat (height 0,
# where the endless ground plane lies) within TERRAIN_FLAT metres of the level's routes and of
# everything the level places but its scenery, and rises to hills and banks beyond, so the
# level's tasks, triggers and routes keep their heights; the scenery pieces (under "Scenery"
# and "Kit" objects) are set on the hills where they stand. The mesh is coloured per vertex by
# height and slope in the palette of the level's scenery kit (the ground's colour low down,
# earth and rock on slopes, the kit's high colour on tops), under the white TERRAIN material.

TERRAIN = "materials/terrain.json"
TERRAIN_FLAT = 40.0   # flat within this distance of the level's routes and pieces
TERRAIN_RAMP = 70.0   # then rising to full height over this distance
TERRAIN_SAMPLES = 41  # samples a side
TERRAIN_DROP = 0.02   # the drawn surface lies this far under the collider's, under the plane's top
# Per kit: (slope colour, high colour, greatest height in metres).
TERRAIN_PALETTES = {
    "army": ((0.45, 0.4, 0.3), (0.42, 0.5, 0.28), 14.0),
    "farm": ((0.5, 0.42, 0.3), (0.5, 0.58, 0.3), 10.0),
    "town": ((0.48, 0.44, 0.38), (0.4, 0.52, 0.3), 9.0),
    "docks": ((0.55, 0.5, 0.42), (0.62, 0.58, 0.46), 8.0),
    "desert": ((0.62, 0.45, 0.32), (0.78, 0.66, 0.48), 16.0),
    "snow": ((0.5, 0.5, 0.52), (0.96, 0.97, 1.0), 18.0),
    "forest": ((0.4, 0.36, 0.28), (0.28, 0.42, 0.24), 14.0),
}
PENDING_MESHES = {}


def _smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def _walk_level(objects, decor_names=("Scenery", "Kit")):
    """For every object of a scene but the ground: (world (x, z), the segment it covers (its
    long axis, for a road piece or a long box; else its point twice), its reach beside that,
    whether it is a scenery piece set straight under a "Scenery" or "Kit..." object whose parents
    all stand at the origin unturned, the object). Turns about y are followed; others are not."""
    out = []

    def walk(o, base, decor, plain):
        if not isinstance(o, dict) or o.get("name") == "Ground":
            return
        bx, bz, byaw = base
        pos = o.get("position", [0, 0, 0])
        c, s_ = math.cos(math.radians(byaw)), math.sin(math.radians(byaw))
        p = (bx + pos[0] * c + pos[2] * s_, bz - pos[0] * s_ + pos[2] * c)
        yaw = byaw + o.get("rotation", [0, 0, 0])[1]
        extent = list(o.get("scale", [0, 0, 0]))
        for comp_ in o.get("components", []):
            size = comp_.get("fields", {}).get("size")
            if comp_.get("type") == "BoxCollider" and isinstance(size, list) and len(size) == 3:
                extent = [max(extent[0], size[0]), 0, max(extent[2], size[2])]
        half_long, reach = 0.0, math.hypot(extent[0], extent[2]) / 2
        if extent[2] > 2 * extent[0]:
            half_long, reach = extent[2] / 2, extent[0] / 2
        elif extent[0] > 2 * extent[2]:
            half_long, reach = extent[0] / 2, extent[2] / 2
        yaw_long = yaw + 90 if extent[0] > 2 * extent[2] else yaw
        d = (math.sin(math.radians(yaw_long)) * half_long, math.cos(math.radians(yaw_long)) * half_long)
        container = o.get("name") in decor_names or str(o.get("name", "")).startswith("Kit")
        out.append((p, ((p[0] - d[0], p[1] - d[1]), (p[0] + d[0], p[1] + d[1])), reach, decor or container,
                    decor and plain and not container, o))
        moved = any(abs(v) > 1e-9 for v in list(pos) + list(o.get("rotation", [0, 0, 0]))) or "scale" in o
        for child in o.get("children", []):
            walk(child, (p[0], p[1], yaw), decor or container, plain and not moved)
    for o in objects:
        walk(o, (0.0, 0.0, 0.0), False, True)
    return out


def _material_color(path, root=None):
    """A material's colour: from `root` where a generator has just written it, else from the
    repository's assets."""
    here = os.path.join(root, path) if root else None
    if not here or not os.path.exists(here):
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", path)
    with open(here, encoding="utf-8") as f:
        return json.load(f).get("color", [1, 1, 1, 1])[:3]


def add_terrain(data, name, routes, setting=None, root=None):
    """Gives the level scene `data` its terrain (see the section's opening), the mesh named
    `name`; `routes` are the level's routes ((x, z) lists). The scene's "Ground" object must hold
    a "GroundPlane" mesh, whose field the terrain covers; its material is read under `root`
    (else the repository's assets). Returns the height at (x, z)."""
    objects = data["objects"]
    ground = next(o for o in objects if o.get("name") == "Ground")
    plane = next(c for c in ground["children"] if c.get("name") == "GroundPlane")
    if setting is None:
        kits = [o.get("comment", "")[len("kit: "):] for *_, o in _walk_level(objects)
                if str(o.get("name", "")).startswith("Kit") and o.get("comment", "").startswith("kit: ")]
        setting = kits[0] if kits else "farm"
    slope_c, high_c, peak = TERRAIN_PALETTES[setting]
    low_c = _material_color(plane["components"][0]["fields"]["materials"][0], root)
    cx, cz = plane["position"][0], plane["position"][2]
    side = min(max(plane["scale"][0], plane["scale"][2]), 1000.0)
    x0, z0 = cx - side / 2, cz - side / 2
    n = TERRAIN_SAMPLES
    step = side / (n - 1)
    walked = _walk_level(objects)
    # The flats: the routes, and every piece of the level but its scenery (as segments with reach).
    pieces = [(seg, reach) for _, seg, reach, decor, _, _ in walked if not decor]
    for o in walked:
        for comp_ in o[5].get("components", []):
            points = comp_.get("fields", {}).get("waypoints")
            if isinstance(points, list) and all(isinstance(q, list) and len(q) == 3 for q in points):
                routes = list(routes) + [[(q[0], q[2]) for q in points]]
    segments = [(r[i - 1], r[i]) for r in routes for i in range(1, len(r)) if tuple(r[i - 1]) != tuple(r[i])]
    rng = Rng(sum(ord(c) for c in name))
    waves = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.012, 0.03), rng.uniform(0, 2 * math.pi)) for _ in range(4)]

    def clearance(x, z):
        d = min((seg_distance((x, z), a, b) for a, b in segments), default=1e9)
        for (a, b), reach in pieces:
            d = min(d, (seg_distance((x, z), a, b) if a != b else math.hypot(x - a[0], z - a[1])) - reach)
        return d

    def relief(x, z):
        v = sum(math.sin((x * math.cos(a) + z * math.sin(a)) * k + ph) for a, k, ph in waves) / len(waves)
        return 0.35 + 0.65 * (0.5 + 0.5 * v)
    grid = []
    for iz in range(n):
        row = []
        for ix in range(n):
            x, z = x0 + ix * step, z0 + iz * step
            row.append(peak * relief(x, z) * _smooth(TERRAIN_FLAT, TERRAIN_FLAT + TERRAIN_RAMP, clearance(x, z)))
        grid.append(row)
    top = max(max(row) for row in grid)
    if top < 4.0:
        raise SystemExit(f"{name}: the terrain rises only {top:.1f} m (its field leaves too little room for hills)")

    def height(x, z):
        """The field's height at (x, z): its triangles' (split from -x-z to +x+z corners)."""
        fx, fz = (x - x0) / step, (z - z0) / step
        if not (0 <= fx <= n - 1 and 0 <= fz <= n - 1):
            return 0.0
        ix, iz = min(int(fx), n - 2), min(int(fz), n - 2)
        u, v = fx - ix, fz - iz
        h00, h10, h01, h11 = grid[iz][ix], grid[iz][ix + 1], grid[iz + 1][ix], grid[iz + 1][ix + 1]
        if u + v <= 1:
            return h00 + (h10 - h00) * u + (h01 - h00) * v
        return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v)
    # The mesh, in the Terrain object's space (its origin at the field's -x -z corner): one
    # vertex per sample, coloured by height and slope.
    lines = [f"# terrain of {name}: {n} x {n} samples, the triangles of its hills"]
    for iz in range(n):
        for ix in range(n):
            h = grid[iz][ix]
            gx = (grid[iz][min(ix + 1, n - 1)] - grid[iz][max(ix - 1, 0)]) / (2 * step)
            gz = (grid[min(iz + 1, n - 1)][ix] - grid[max(iz - 1, 0)][ix]) / (2 * step)
            steep = _smooth(0.25, 0.6, math.hypot(gx, gz))
            high = _smooth(0.45 * peak, 0.85 * peak, h)
            c = [lo + (hi - lo) * high for lo, hi in zip(low_c, high_c)]
            c = [a + (b - a) * steep for a, b in zip(c, slope_c)]
            lines.append(f"v {ix * step:.3f} {h - TERRAIN_DROP:.3f} {iz * step:.3f} "
                         f"{c[0]:.3f} {c[1]:.3f} {c[2]:.3f}")
    # Triangles only where the field rises: on the flats the ground plane shows, and drawing the
    # flats again under it would cost a second layer of every pixel of the ground.
    flat = [h <= 0.0 for row in grid for h in row]
    for iz in range(n - 1):
        for ix in range(n - 1):
            a, b = iz * n + ix + 1, iz * n + ix + 2
            c, d = a + n, b + n
            for tri in ((a, c, b), (b, c, d)):
                if not all(flat[k - 1] for k in tri):
                    lines.append(f"f {tri[0]} {tri[1]} {tri[2]}")
    PENDING_MESHES[f"meshes/terrain/{name}.obj"] = "\n".join(lines) + "\n"
    ground["children"].append(obj("Terrain", (x0, 0, z0), components=[
        comp("TerrainCollider", heights=[r4(grid[iz][ix] / top) for iz in range(n) for ix in range(n)],
             size=[r4(side), r4(top), r4(side)]),
        comp("MeshRenderer", mesh=f"meshes/terrain/{name}.obj", materials=[TERRAIN])]))
    # The scenery on the hills, a little sunk so that no foot hangs over a slope (the edge's
    # walls stand from under the lowest ground as they are).
    for (px, pz), _, _, _, top, o in walked:
        if top and "position" in o and not o.get("name", "").startswith("EdgeWall"):
            h = height(px, pz)
            if h > 0.05:
                o["position"][1] = r4(o["position"][1] + h - 0.25)
    return height


def with_terrain(data, name, root):
    """A level scene with a "Ground" gets its terrain (add_terrain) named `name`; the others
    stay as they are. Returns the scene."""
    if is_level(data) and any(o.get("name") == "Ground" for o in data["objects"]):
        add_terrain(data, name, (), root=root)
    return data


# [SECTION] Times of day: the sun and the sky of a game's levels in turn
#
# with_time_of_day() gives a level scene lit by the default sun (sun()) the light of one of
# TIMES, by the level's number, so that a game's levels go through noon, morning, overcast and
# dusk: the sun's height and bearing, its colour and strength, the ambient light, and the sky's
# colour (every camera's background, which the renderer also takes for the horizon's haze and
# the fog). Levels that light themselves (a night level, a themed sun) keep their own light.

DEFAULT_SUN = [50, -30, 0]
# name, sun rotation, sun colour, intensity, ambient, sky colour mixed in (colour, amount)
TIMES = [
    ("noon", (58, -30, 0), (1.0, 0.98, 0.94, 1), 1.0, (0.35, 0.37, 0.42, 1), ((0.5, 0.68, 0.92), 0.0)),
    ("morning", (24, 55, 0), (1.0, 0.9, 0.76, 1), 0.95, (0.34, 0.36, 0.44, 1), ((0.72, 0.8, 0.95), 0.45)),
    ("overcast", (62, -70, 0), (0.86, 0.88, 0.92, 1), 0.62, (0.47, 0.48, 0.52, 1), ((0.7, 0.72, 0.76), 0.7)),
    ("dusk", (13, -115, 0), (1.0, 0.7, 0.45, 1), 0.85, (0.3, 0.29, 0.36, 1), ((0.86, 0.6, 0.45), 0.5)),
]


def with_time_of_day(data, n):
    """The level scene `data`, number n (from 1), in the light of TIMES[(n - 1) % len(TIMES)]
    when its sun is the default one; returns the scene."""
    suns = [o for o in data.get("objects", []) if o.get("name") == "Sun"]
    if not is_level(data) or len(suns) != 1 or suns[0].get("rotation") != DEFAULT_SUN:
        return data
    _, rotation, color, intensity, ambient, (sky, amount) = TIMES[(n - 1) % len(TIMES)]
    sun_obj = suns[0]
    sun_obj["rotation"] = vec(rotation)
    light = sun_obj["components"][0]["fields"]
    light.update(color=vec(color), intensity=intensity, ambientColor=vec(ambient))

    def tint(o):
        if isinstance(o, dict):
            # A camera component, or a template instance's override of one.
            for fields in (o.get("fields") if o.get("type") == "Camera" else None,
                           o.get("Camera", {}).get("fields") if isinstance(o.get("Camera"), dict) else None):
                if isinstance(fields, dict) and isinstance(fields.get("backgroundColor"), list):
                    c = fields["backgroundColor"]
                    fields["backgroundColor"] = vec([a + (b - a) * amount for a, b in zip(c[:3], sky)] + c[3:])
            for v in o.values():
                tint(v)
        elif isinstance(o, list):
            for v in o:
                tint(v)
    tint(data["objects"])
    return data


def write_pending_meshes(root):
    """Writes the terrain meshes that add_terrain() made (under root)."""
    for rel, text in sorted(PENDING_MESHES.items()):
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
            f.write(text)
    PENDING_MESHES.clear()


# [SECTION] UI widgets

def widget(type_, anchor, size, position=(0, 0), anchor_max=None, **fields):
    return comp(type_, anchorMin=list(anchor), anchorMax=list(anchor_max or anchor), size=list(size),
                position=list(position), **fields)


def text(name, anchor, size, caption, font, color=(1, 1, 1, 1), active=True, alignment=None, components=()):
    extra = {"alignment": alignment} if alignment else {}
    o = obj(name, components=[widget("Text", anchor, size, text=caption, fontSize=font, color=list(color), **extra),
                              *components])
    if not active:
        o["active"] = False
    return o


def caption(label, font=30, color=(1, 1, 1, 1)):
    return obj("Caption", components=[comp("Text", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0], text=label,
                                           fontSize=font, color=list(color))])


def button(name, anchor, label, binding, color=(0.55, 0.65, 0.35, 1), size=(220, 80), font=30, picture=BUTTON_PICTURE,
           children=(), active=True):
    o = obj(name, components=[widget("Button", anchor, size, picture=picture, color=list(color), onClick=binding)],
            children=[caption(label, font), *children] if label else list(children))
    if not active:
        o["active"] = False
    return o


def image(name, anchor, size, picture=None, color=(1, 1, 1, 1), active=True, takes_presses=True, children=None,
          components=()):
    fields = {"color": list(color)}
    if picture:
        fields["picture"] = picture
    if not takes_presses:
        fields["takesPresses"] = False
    o = obj(name, components=[widget("Image", anchor, size, **fields), *components], children=children)
    if not active:
        o["active"] = False
    return o


def panel(name, anchor=(0, 0), anchor_max=(1, 1), color=(0.1, 0.12, 0.08, 0.88), children=None, active=True,
          components=(), size=(0, 0), picture=None):
    fields = {"color": list(color)}
    if picture:
        fields["picture"] = picture
    o = obj(name, components=[widget("Panel", anchor, size, anchor_max=anchor_max, **fields), *components],
            children=children)
    if not active:
        o["active"] = False
    return o


def bar(name, anchor, size, lo, hi, value, fill, background=(0.12, 0.12, 0.12, 0.85)):
    """A fill bar (life, progress) that the pointer cannot drag."""
    return obj(name, components=[widget("Slider", anchor, size, minValue=lo, maxValue=hi, value=value,
                                        interactable=False, fillColor=list(fill), backgroundColor=list(background))])


# [SECTION] Music

MENU_THEME = "sounds/music_loop.wav"
LEVEL_LOOP = "sounds/level_loop.wav"
MENU_MUSIC_VOLUME = 0.3
LEVEL_MUSIC_VOLUME = 0.14


def music(level):
    """The scene's music (Music over a looping flat AudioSource): the menu theme, or a level's
    quieter loop. The source's own volume stays 0; Music sets it each frame from the music
    switch ("val") and the windows up, under the listener volume."""
    clip, volume = (LEVEL_LOOP, LEVEL_MUSIC_VOLUME) if level else (MENU_THEME, MENU_MUSIC_VOLUME)
    return obj("Music", components=[comp("AudioSource", clip=clip, loop=True, volume=0),
                                    comp("Music", volume=volume)])


def with_music(data):
    """The scene with its music added as its last root object (a level's loop for a level)."""
    data["objects"].append(music(is_level(data)))
    return data


def music_duck():
    """For a window's root: the music is ducked while the window is up (MusicDuck)."""
    return comp("MusicDuck")


def window(name, title, title_color, buttons, lines=(), components=(), active=False, result=False):
    """A centred window: a title, optional lines of text under it and a column of buttons,
    given as (object name, caption, binding). The box is opaque, so that a window opened over
    another (a fail window over the pause window) hides it whole, and it stands on a dimmed
    backdrop over the whole screen that takes every press outside the box: while a window is
    up, only its own buttons work (not the HUD's pause button beside it). The backdrop is modal:
    the immediate-mode HUD (speedometer, Brake button, labels) draws under it, dimmed.
    With `result`, a "Result" text under the lines takes the run's time, best time and reason
    (LevelClock writes it: result_line_path gives its path)."""
    kids = [text("Title", (0.5, 0.16), (700, 90), title, 54, title_color)]
    for i, line in enumerate(lines):
        kids.append(text(f"Line{i + 1}", (0.5, 0.3 + 0.08 * i), (640, 50), line, 28, (0.92, 0.92, 0.88, 1)))
    top, step = window_buttons(len(lines), len(buttons), result)
    if result:
        kids.append(text("Result", (0.5, top - 0.15), (640, 84), "", 25, (1, 0.9, 0.45, 1)))
    # Five buttons or more stand closer than a button is tall: they are made lower; so are
    # buttons under a result line.
    size, font = ((220, 62), 26) if len(buttons) >= 5 or (result and step < 0.15) else ((220, 80), 30)
    for i, (bname, label, binding) in enumerate(buttons):
        kids.append(button(bname, (0.5, top + step * i), label, binding, size=size, font=font))
    box = panel("Box", (0.3, 0.12), (0.7, 0.88), (0.1, 0.12, 0.08, 1), children=kids)
    o = panel(name, (0, 0), (1, 1), (0, 0, 0, 0.35), children=[box], active=active,
              components=[*components, music_duck()])
    o["components"][0]["fields"]["modal"] = True
    if name == "CompleteWindow":
        add_watch_replay(o, f"/Canvas/{name}")
    return o


def add_watch_replay(window_obj, path):
    """A level's complete window (at `path`) gets a small "Watch replay" button in its box's
    lower right corner, clear of the column of buttons: it shows the level's best run
    (ReplayButton, on the window)."""
    window_obj["components"].append(comp("ReplayButton"))
    box = window_obj["children"][0]
    # Last among the box's children: the pad's and the keys' focus comes to the window's own
    # buttons first.
    box["children"].append(button("WatchReplay", (0.84, 0.045), "Watch replay",
                                     bind(path, "ReplayButton", "WatchReplay"), (0.3, 0.4, 0.55, 1), (150, 40), 20))


def window_buttons(lines, buttons, result=False):
    """Where a window()'s buttons stand in its box: the first one's height and the step between
    them (fractions of the box), for a window of `lines` lines and `buttons` buttons."""
    top = 0.3 + 0.08 * lines + 0.1 + (0.11 if result else 0)
    step = min(0.19, (0.92 - top) / max(1, buttons - 1)) if buttons > 1 else 0
    return top, step


def result_line_path(window_path):
    """The path of a window's "Result" text (window(..., result=True))."""
    return f"{window_path}/Box/Result"


def level_clock(complete, fail, fail_reasons=(), **fields):
    """The level's LevelClock: `complete` and `fail` are the paths of its windows (made with
    result=True), `fail_reasons` each fail window's reason when nothing touched explains it."""
    return comp("LevelClock", completeWindows=list(complete), completeTexts=[result_line_path(w) for w in complete],
                failWindows=list(fail), failTexts=[result_line_path(w) for w in fail],
                **({"failReasons": list(fail_reasons)} if fail_reasons else {}), **fields)


def fail_cause(reason):
    """Marks a hazard: the fail window that follows a touch of it gives `reason`."""
    return comp("FailCause", reason=reason)


# The banner's strip, in GUI pixels of REF_SCREEN (left, top, right, bottom): the bottom edge
# between the HUD's lower corners (Brake and nitro on the left, the speedometer on the right),
# where the desktop shows a banner (src/app/desktop/AdOverlay.h); the levels' HUD keeps out of it.
BANNER_STRIP = (330, 670, 970, 720)


def hud_line(name, anchor, size, font=26, color=(1, 0.96, 0.82, 1), caption="", alignment="middle-left",
             components=()):
    """A HUD line of text on the HUD's backing (a dark rounded band), in the HUD's look; the text
    is the band's child "Text"."""
    band = image(name, anchor, size, color=(0.06, 0.08, 0.06, 0.62), takes_presses=False, children=[
        obj("Text", components=[comp("Text", anchorMin=[0, 0], anchorMax=[1, 1], size=[-20, 0], text=caption,
                                     fontSize=font, color=list(color), alignment=alignment), *components])])
    return band


# Where the HUD's progress line sits: under the vehicle's labels at the top left.
PROGRESS_LINE = ((0.2055, 0.225), (470, 44))


def progress_line(lines, steps=(), **fields):
    """The HUD's progress line "/Canvas/HUD/Progress" (a hud_line) with its ProgressCounter: entry k
    of `lines` while step k is the last of `steps` reached, its counts filled in (ui/ProgressCounter.h:
    {left} the metres of the route left, {clock} the time left, ...)."""
    anchor, size = PROGRESS_LINE
    return hud_line("Progress", anchor, size, font=24, components=[comp(
        "ProgressCounter", text="/Canvas/HUD/Progress/Text", steps=list(steps), lines=list(lines), **fields)])


# Where a level's top-centre line (its objective or hint, 30-pixel type) sits, as a fraction of
# the screen's height: above the vehicle's "Current torque" label, whose box begins 50 pixels
# down at x 100-398, so that a long line reaching left of x 398 does not run into it.
TOP_LINE_Y = 0.045

PAUSE_RESUME = "/Canvas/PauseWindow/Box/Resume"


def level_pause(resume=PAUSE_RESUME, back_key=True):
    """The level's pause (LevelPause), for the HUD's pause button object: it presses that button
    when the window loses its focus or is minimised, or the back key or the pad's Start goes
    down, so the level's own pause window opens, unless the level stands still or a window
    covers the button; the back key or Start again presses the pause window's `resume` button.
    `back_key` off leaves the back key to a class of the level that gives it a meaning of its
    own. A scene that carries it is a level: write_build marks it so in the scene list (the
    pad's Start pauses there)."""
    fields = {"resumeButton": resume}
    if not back_key:
        fields["backKey"] = False
    return comp("LevelPause", **fields)


def pause_button(binding, anchor=(0.95, 0.08), color=(0.4, 0.45, 0.35, 1), size=(90, 70), resume=PAUSE_RESUME,
                 back_key=True):
    """The HUD's pause button, bound to the level's pause operation, with the level's pause."""
    o = button("PauseButton", anchor, "II", binding, color, size)
    o["components"].append(level_pause(resume, back_key))
    return o


def navigation(map_range=None, clear_of=()):
    """The HUD's navigation for a level scene: the minimap (Minimap, in the top-right corner below
    the pause button, showing `map_range` metres from its middle to its edge, else its default)
    and the target marker (TargetMarker), both following the current target that the level's
    own classes name; the marker is never drawn over the panels of `clear_of` (the level's
    start panel) while they show. It goes before the level's canvas."""
    fields = {"range": map_range} if map_range else {}
    marker = {"clearOf": list(clear_of)} if clear_of else {}
    return obj("Navigation", components=[
        comp("Minimap", arrowPicture=HUD_ARROW, dotPicture=HUD_DOT, **fields),
        comp("TargetMarker", picture=HUD_ARROW, **marker)])


def is_level(data):
    """Whether a scene (or any part of one) carries the level's pause."""
    if isinstance(data, dict):
        if data.get("type") == "LevelPause":
            return True
        return any(is_level(v) for v in data.values())
    if isinstance(data, list):
        return any(is_level(v) for v in data)
    return False


def slider(name, anchor, size, lo, hi, value, whole=False, fill=(0.85, 0.65, 0.2, 1), children=None):
    """A bar that the pointer drags between lo and hi."""
    return obj(name, components=[widget("Slider", anchor, size, minValue=lo, maxValue=hi, value=value,
                                        wholeNumbers=whole, fillColor=list(fill),
                                        backgroundColor=[0.2, 0.22, 0.18, 1])], children=children)


# [SECTION] The settings window

SETTINGS_WINDOW = "/Canvas/SettingsWindow"
# The key bindings on the Controls page, two columns of (binding, label).
SETTINGS_BINDINGS = [[("Horizontal-", "Steer left"), ("Horizontal+", "Steer right"), ("Vertical+", "Drive forward"),
                      ("Vertical-", "Drive back")],
                     [("Jump", "Hand brake"), ("Cancel", "Back key"), ("TiltLeft", "Tilt left"),
                      ("TiltRight", "Tilt right"), ("Reset", "Back on road")]]
# The bindings with a gamepad button too (SettingsWindow's Pad_NAME buttons).
SETTINGS_PAD_BINDINGS = ("Jump", "Reset")
SETTINGS_TAB = (0.35, 0.4, 0.3, 1)


def settings_button(window=SETTINGS_WINDOW):
    """A window button (object name, caption, binding) that opens the settings window."""
    return ("Settings", "Settings", bind(window, "SettingsWindow", "Open"))


def settings_window(window=SETTINGS_WINDOW):
    """An instance of the settings window template, named after the last part of `window` (its
    path in the scene, which settings_button binds to). It goes last in its canvas, so that it
    opens over a pause window and hides it."""
    return instance("settings_window", window.rsplit("/", 1)[1])


def write_settings_template(root):
    write_json(f"{root}/templates/settings_window.json", settings_template())
    write_json(f"{root}/templates/replays_window.json", replays_template())


def settings_template():
    """The settings window (SettingsWindow), inactive until opened: pages Sound, Controls,
    Display and HUD under tabs, and Close."""
    def op(name, *args):
        return bind(".", "SettingsWindow", name, *args)

    def switch(name, anchor, binding, size=(460, 72)):
        return button(name, anchor, "", binding, (0.4, 0.5, 0.35, 1), size, 28, children=[caption("", 28)])

    def labelled(name, anchor, lo, hi, whole=False):
        return slider(name, anchor, (300, 26), lo, hi, lo, whole, children=[
            text("Label", (0.5, -1.0), (340, 36), "", 23, (0.92, 0.92, 0.88, 1))])

    tabs = obj("Tabs", children=[button(page, (0.125 + 0.25 * i, 0.17), page, op("ShowPage", page), SETTINGS_TAB,
                                        (170, 58), 27)
                                 for i, page in enumerate(("Sound", "Controls", "Display", "HUD"))])
    sound = obj("Sound", children=[switch("Effects", (0.5, 0.36), op("ToggleSound")),
                                   switch("Music", (0.5, 0.52), op("ToggleMusic")),
                                   text("Note", (0.5, 0.68), (660, 40),
                                        "Effects: the tyres' skid sounds, the other cars' engines", 22,
                                        (0.8, 0.82, 0.75, 1))])
    rows = []
    for col, column in enumerate(SETTINGS_BINDINGS):
        x = 0.5 * col
        for row, (binding, label) in enumerate(column):
            y = 0.375 + 0.08 * row
            if binding not in SETTINGS_PAD_BINDINGS:
                rows.append(text(f"Label_{binding}", (x + 0.135, y), (170, 48), label, 23, (0.92, 0.92, 0.88, 1),
                                 alignment="middle-left"))
                rows.append(button(f"Bind_{binding}", (x + 0.365, y), "", op("Rebind", binding), (0.3, 0.34, 0.4, 1),
                                   (160, 52), 22, children=[caption("", 22)]))
                continue
            # A binding with a pad button: its key and its pad button side by side.
            rows.append(text(f"Label_{binding}", (x + 0.115, y), (140, 48), label, 23, (0.92, 0.92, 0.88, 1),
                             alignment="middle-left"))
            rows.append(button(f"Bind_{binding}", (x + 0.276, y), "", op("Rebind", binding), (0.3, 0.34, 0.4, 1),
                               (100, 52), 22, children=[caption("", 22)]))
            rows.append(button(f"Pad_{binding}", (x + 0.416, y), "", op("RebindPad", binding), (0.28, 0.3, 0.45, 1),
                               (100, 52), 18, children=[caption("", 18)]))
    controls = obj("Controls", active=False, children=[
        switch("Mode", (0.28, 0.29), op("ToggleControlMode"), (350, 62)),
        button("Restore", (0.75, 0.29), "Restore defaults", op("RestoreDefaults"), (0.55, 0.45, 0.3, 1), (290, 62), 25),
        *rows,
        labelled("Deadzone", (0.25, 0.81), 0, 0.9),
        labelled("Tilt", (0.75, 0.81), 0.25, 4)])
    display = obj("Display", active=False, children=[
        switch("Fullscreen", (0.5, 0.3), op("ToggleFullscreen"), (440, 64)),
        labelled("Scale", (0.5, 0.43), 50, 100, whole=True),
        text("QualityLabel", (0.5, 0.52), (500, 40), "Quality", 26, (0.92, 0.92, 0.88, 1)),
        *[button(f"Quality_{q}", (0.25 + 0.25 * i, 0.6), q.capitalize(), op("SetQuality", q), (0.35, 0.4, 0.3, 1),
                 (160, 60), 26) for i, q in enumerate(("low", "medium", "high"))],
        switch("TestAds", (0.5, 0.71), op("ToggleTestAds"), (440, 52)),
        switch("LiveReload", (0.5, 0.8), op("ToggleLiveReload"), (440, 52))])
    hud = obj("HUD", active=False, children=[
        switch("Minimap", (0.5, 0.31), op("ToggleMinimap")),
        switch("MapTurn", (0.5, 0.45), op("ToggleNorthUp")),
        switch("Marker", (0.5, 0.59), op("ToggleTargetMarker")),
        switch("Units", (0.5, 0.73), op("ToggleSpeedUnit")),
        switch("Ghosts", (0.5, 0.82), op("ToggleGhosts"), (460, 48))])
    # The box keeps clear of the HUD's corners (a speedometer, the brake and the pause buttons),
    # which the immediate-mode GUI draws under it, dimmed.
    box = panel("Box", (0.19, 0.04), (0.77, 0.96), (0.1, 0.12, 0.08, 1), children=[
        text("Title", (0.5, 0.07), (600, 70), "Settings", 46, (0.95, 0.9, 0.7, 1)),
        tabs, sound, controls, display, hud,
        button("Close", (0.5, 0.925), "Close", op("Close"), size=(220, 64), font=28)])
    o = panel("SettingsWindow", (0, 0), (1, 1), (0, 0, 0, 0.45), children=[box], active=False,
              components=[comp("SettingsWindow", ButtonClick=CLICK), music_duck()])
    o["components"][0]["fields"]["modal"] = True
    return {"name": o.pop("name"), "comment": "the settings window (written by tools/scenelib.py): a canvas's last "
            "child, opened by a button bound to SettingsWindow.Open on the instance", **o}


# [SECTION] The replays window

REPLAYS_WINDOW = "/Canvas/ReplaysWindow"
REPLAY_ROWS = 7


def replays_button(anchor, color=(0.3, 0.4, 0.55, 1), size=(180, 70), window=REPLAYS_WINDOW):
    """A level selection's "Replays" button, which opens the game's replays window."""
    return button("Replays", anchor, "Replays", bind(window, "ReplayList", "Open"), color, size, 28)


def replays_window(level_word="Level", window=REPLAYS_WINDOW):
    """An instance of the replays window template (ReplayList), named after the last part of
    `window`; its rows call a level `level_word`. It goes last in its canvas."""
    o = instance("replays_window", window.rsplit("/", 1)[1])
    if level_word != "Level":
        o["overrides"] = {".": {"components": {"ReplayList": {"fields": {"levelWord": level_word}}}}}
    return o


def replays_template():
    """The replays window (ReplayList), inactive until opened: a row per kept replay (its line,
    Watch and Delete), REPLAY_ROWS a page, the line shown when none is kept, and the question
    that a Delete asks, over the window."""
    def op(name, *args):
        return bind(".", "ReplayList", name, *args)

    rows = []
    for r in range(1, REPLAY_ROWS + 1):
        y = 0.17 + 0.085 * (r - 1)
        rows.append(obj(f"Row{r}", active=False, children=[
            text("Line", (0.31, y), (500, 54), "", 22, (0.92, 0.92, 0.88, 1), alignment="middle-left"),
            button("Watch", (0.71, y), "Watch", op("Watch", r), (0.3, 0.4, 0.55, 1), (130, 48), 22),
            button("Delete", (0.87, y), "Delete", op("Delete", r), (0.6, 0.3, 0.25, 1), (130, 48), 22)]))
    box = panel("Box", (0.15, 0.05), (0.85, 0.95), (0.1, 0.12, 0.08, 1), children=[
        text("Title", (0.5, 0.07), (600, 70), "Replays", 46, (0.95, 0.9, 0.7, 1)),
        obj("Empty", active=False, children=[
            text("Line", (0.5, 0.36), (700, 60), "No replays are kept yet", 34, (0.92, 0.92, 0.88, 1)),
            text("Note", (0.5, 0.45), (760, 44), "A level's best run is kept when you finish it", 24,
                 (0.8, 0.82, 0.75, 1))]),
        *rows,
        button("Previous", (0.2, 0.8), "Previous", op("PreviousPage"), (0.35, 0.4, 0.3, 1), (170, 56), 24,
               active=False),
        text("Page", (0.5, 0.8), (260, 50), "", 24, (0.85, 0.86, 0.8, 1), active=False),
        button("Next", (0.8, 0.8), "Next", op("NextPage"), (0.35, 0.4, 0.3, 1), (170, 56), 24, active=False),
        button("Close", (0.5, 0.92), "Close", op("Close"), size=(220, 60), font=28)])
    confirm = panel("Confirm", color=(0, 0, 0, 0.5), active=False, children=[
        panel("Box", (0.25, 0.32), (0.75, 0.68), (0.14, 0.12, 0.1, 1), children=[
            text("Question", (0.5, 0.3), (580, 90), "", 30),
            button("Yes", (0.3, 0.72), "Yes", op("ConfirmDelete"), (0.7, 0.35, 0.3, 1), (170, 70)),
            button("No", (0.7, 0.72), "No", op("CancelDelete"), size=(170, 70))])])
    confirm["components"][0]["fields"]["modal"] = True
    o = panel("ReplaysWindow", (0, 0), (1, 1), (0, 0, 0, 0.45), children=[box, confirm], active=False,
              components=[comp("ReplayList", ButtonClick=CLICK), music_duck()])
    o["components"][0]["fields"]["modal"] = True
    return {"name": o.pop("name"), "comment": "the replays window (written by tools/scenelib.py): a canvas's last "
            "child, opened by a button bound to ReplayList.Open on the instance", **o}


# [SECTION] Screens of any shape

# The screen the UI is laid out for, in GUI pixels; on a screen of another shape (portrait, a
# small or a wide window) the engine lays out a screen of other GUI proportions.
REF_SCREEN = (1280, 720)
WIDGETS = ("Panel", "Image", "Text", "Button", "Slider", "Scrollbar", "ScrollRect", "GridLayout")
# Widget defaults the scene files may leave out (platform/gui/Widget.h).
WIDGET_DEFAULTS = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "position": [0, 0],
                   "size": [100, 100]}


def centred(o):
    """Marks a group (a grid of level buttons and their locks, a row of swatches) whose pieces
    stay together about the screen's centre on any screen (see pin_to_screen)."""
    o["pin"] = "centre"
    return o


def pin_to_screen(objects, centre=False):
    """Fixes the screen-level pieces of a scene or a template to the screen's edges, so that the
    layout drawn for 1280x720 keeps its shapes and its places on a screen of any shape.

    A piece is screen-level when no widget lies above it, or only panels over the whole screen.
    On each axis it does not span the whole of, it gets the size it has on 1280x720 and keeps
    its distance to the nearer edge (its centre in the outer third of that axis) or its offset
    from the centre (in the middle third): a HUD button stays in its corner, a window's box
    keeps its shape in the middle. The pieces of a centred() group all keep their offsets from
    the centre, so that a grid stays a grid. A piece that spans the screen on both axes (a
    backdrop) stays stretched, and its picture covers the screen at the picture's own shape;
    its children are screen-level too. Everything inside any other widget is left as it is:
    it lies inside a piece that keeps its shape."""
    for o in objects:
        _pin(o, centre)


def _pin(o, centre):
    centre = o.pop("pin", None) == "centre" or centre
    widgets = [c for c in o.get("components", []) if c.get("type") in WIDGETS]
    if not widgets:
        for child in o.get("children", []):
            _pin(child, centre)
        return
    covers = []
    for c in widgets:
        f = c.setdefault("fields", {})
        covers.append(_pin_widget(f, centre))
        if covers[-1] and f.get("picture") and c["type"] in ("Panel", "Image"):
            f.setdefault("fit", "cover")
    # The children are placed in the first widget's rectangle.
    if covers[0] and widgets[0]["type"] not in ("GridLayout", "ScrollRect"):
        for child in o.get("children", []):
            _pin(child, centre)


def _pin_widget(f, centre):
    """Pins one widget's fields; true when it spans the screen on both axes."""
    get = lambda k: list(f.get(k, WIDGET_DEFAULTS[k]))  # noqa: E731
    amin, amax, pivot, position, size = get("anchorMin"), get("anchorMax"), get("pivot"), get("position"), get("size")
    spans = 0
    for i, extent in enumerate(REF_SCREEN):
        if amin[i] == 0 and amax[i] == 1:
            spans += 1
            continue
        lo, hi = amin[i] * extent, amax[i] * extent
        length = (hi - lo) + size[i]
        start = lo + (hi - lo) * pivot[i] + position[i] - pivot[i] * length
        middle = start + length / 2
        a = 0.5 if centre else 0.0 if middle < extent / 3 else 1.0 if middle > 2 * extent / 3 else 0.5
        amin[i] = amax[i] = a
        pivot[i] = 0.5
        size[i] = _number(length)
        position[i] = _number(middle - a * extent)
    if spans < 2:
        f.update(anchorMin=amin, anchorMax=amax, pivot=pivot, position=position, size=size)
    return spans == 2


def _number(v):
    v = r4(v)
    return int(v) if v == int(v) else v


def _pin_file(data):
    """Pins the screen-level pieces of a scene file (its objects) or a template (one tree)."""
    if isinstance(data, dict):
        if isinstance(data.get("objects"), list):
            pin_to_screen(data["objects"])
        elif "components" in data or "children" in data:
            pin_to_screen([data])


# [SECTION] Files

def _widget_rects(data, inactive=False):
    """The widgets of a scene on the REF_SCREEN, as (object path, rectangle (x, y, w, h), under
    "HUD"): those shown when the scene starts, or with `inactive` every one."""
    found = []

    def place(f, parent):
        px, py, pw, ph = parent
        get = lambda k: list(f.get(k, WIDGET_DEFAULTS[k]))  # noqa: E731
        amin, amax, pivot, position, size = get("anchorMin"), get("anchorMax"), get("pivot"), get("position"), get("size")
        out = []
        for i, (o, e) in enumerate(((px, pw), (py, ph))):
            lo, hi = o + amin[i] * e, o + amax[i] * e
            length = hi - lo + size[i]
            out.append((lo + (hi - lo) * pivot[i] + position[i] - pivot[i] * length, length))
        return out[0][0], out[1][0], out[0][1], out[1][1]

    def walk(o, parent, path, hud):
        if not isinstance(o, dict) or (o.get("active") is False and not inactive):
            return
        path = f"{path}/{o.get('name', '?')}"
        widgets = [c for c in o.get("components", []) if c.get("type") in WIDGETS]
        rect = parent
        if widgets:
            rect = place(widgets[0].get("fields", {}), parent)
            found.append((path, rect, hud))
        for child in o.get("children", []):
            walk(child, rect, path, hud or o.get("name") == "HUD")

    for o in data.get("objects", []) if isinstance(data, dict) else []:
        walk(o, (0, 0) + REF_SCREEN, "", False)
    return found


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def hud_in_banner_strip(data):
    """The HUD pieces of a scene (widgets under an object named "HUD", shown when the scene
    starts) that reach into BANNER_STRIP on the REF_SCREEN, as (object path, rectangle)."""
    left, top, right, bottom = BANNER_STRIP
    strip = (left, top, right - left, bottom - top)
    return [(path, tuple(round(v) for v in rect)) for path, rect, hud in _widget_rects(data)
            if hud and _overlap(rect, strip)]


def hud_under_start_panels(data):
    """The HUD pieces of a scene shown when it starts that a start panel (a panel that its
    TargetMarker keeps clear of, shown at the level's start) covers on the REF_SCREEN, as
    (panel path, piece path, piece rectangle); a piece inside the panel does not count."""
    panels = []
    for o in data.get("objects", []) if isinstance(data, dict) else []:
        for c in o.get("components", []):
            if c.get("type") == "TargetMarker":
                panels += c.get("fields", {}).get("clearOf", [])
    every = {path: rect for path, rect, _ in _widget_rects(data, inactive=True)}
    found = []
    for panel in panels:
        if panel not in every:
            continue
        for path, rect, hud in _widget_rects(data):
            if hud and path != panel and not path.startswith(panel + "/") and _overlap(rect, every[panel]):
                found.append((panel, path, tuple(round(v) for v in rect)))
    return found


def write_json(path, data):
    """Writes a scene, template, material or build file; the screen-level pieces of a scene or
    template are pinned to the screen first (pin_to_screen). A level scene whose HUD reaches into
    the banner's strip, or lies under a start panel, is refused."""
    _pin_file(data)
    if is_level(data):
        for piece, rect in hud_in_banner_strip(data):
            raise SystemExit(f"{path}: the HUD's {piece} {list(rect)} reaches into the banner's strip {list(BANNER_STRIP)}")
        for panel, piece, rect in hud_under_start_panels(data):
            raise SystemExit(f"{path}: the start panel {panel} covers the HUD's {piece} {list(rect)}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def build_file(name, scenes):
    """A scene list: (scene name, file under assets/, whether it is a level) in index order."""
    listing = []
    for i, (n, f, level) in enumerate(scenes):
        entry = {"index": i, "name": n, "file": f}
        if level:
            entry["level"] = True
        listing.append(entry)
    return {"name": name, "scenes": listing}


def write_build(argv, name, scene_dir, scenes, templates=None, materials=None):
    """Writes a whole build: its templates (assets/templates/NAME.json), its materials (named
    BUILD_NAME.json), its scenes ((scene name, file stem, data) in index order, under
    scene_dir) and the scene list assets/builds/BUILD.json; `--out DIR` in argv writes under DIR."""
    root = assets_root(argv)
    write_settings_template(root)
    templates, materials = templates or {}, materials or {}
    for template, data in templates.items():
        write_json(f"{root}/templates/{template}.json", data)
    for material, data in materials.items():
        write_json(f"{root}/materials/{name}_{material}.json", data)
    listing = []
    for number, (scene, stem, data) in enumerate(scenes):
        with_time_of_day(with_terrain(data, f"{name}_{stem}", root), number)
        write_json(f"{root}/{scene_dir}/{stem}.json", with_music(data))
        listing.append((scene, f"{scene_dir}/{stem}.json", is_level(data)))
    write_json(f"{root}/builds/{name}.json", build_file(name, listing))
    write_pending_meshes(root)
    print(f"wrote the {name} build: {len(listing)} scenes, {len(templates)} templates, {len(materials)} materials")


def assets_root(argv):
    """The assets folder to write to: `--out DIR` on the command line, else the repository's."""
    if "--out" in argv:
        return argv[argv.index("--out") + 1]
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


# [SECTION] Rally pieces: routes by legs, checkpoint gates, the finish line, the guide arrow

def legs(start, yaw, turns):
    """A route from `start` (x, z) heading `yaw` degrees: each (turn, length) turns the
    heading by `turn` degrees (positive is to the right) and drives `length` metres."""
    points = [tuple(start)]
    x, z = start
    for turn, length in turns:
        yaw += turn
        x += math.sin(math.radians(yaw)) * length
        z += math.cos(math.radians(yaw)) * length
        points.append((r4(x), r4(z)))
    return points


def checkpoint_gate(name, point, yaw, width, post_material, banner_material, components=(), tag="Checkpoint"):
    """A trigger across the road at `point`, turned by `yaw`, between two posts under a
    banner high enough to drive beneath."""
    half = width / 2 + 0.4
    return trigger(name, point, yaw, (width + 2, 4, 3), tag, components=components, children=[
        mesh("PostL", (-half, 2.6, 0), (0.35, 2.6, 0.35), post_material, "cylinder"),
        mesh("PostR", (half, 2.6, 0), (0.35, 2.6, 0.35), post_material, "cylinder"),
        mesh("Banner", (0, 5.0, 0), (2 * half, 0.9, 0.15), banner_material),
        mesh("Line", (0, 0.04, 0), (width, 0.02, 0.5), banner_material)])


def finish_line(name, point, yaw, width, bar_material, banner_material, post_material, active=False):
    """The finish: a solid bar across the road tagged "Finish" (reached by a collision) under
    a chequered arch."""
    half = width / 2 + 0.5
    o = solid(name, (point[0], 0, point[1]), (width, 1.1, 0.8), bar_material, "Finish", (0, yaw, 0), children=[
        mesh("PostL", (-half, 3.0, 0), (0.45, 3.0, 0.45), post_material, "cylinder"),
        mesh("PostR", (half, 3.0, 0), (0.45, 3.0, 0.45), post_material, "cylinder"),
        mesh("Arch", (0, 5.8, 0), (2 * half + 0.4, 1.2, 0.2), banner_material)])
    if not active:
        o["active"] = False
    return o


def guide_arrow(name, height, material, damping=6):
    """An arrow floating `height` metres above the vehicle that turns (LookAtTargetController)
    toward its target: its tip is its own +z."""
    return obj(name, (0, height, 0), components=[comp("LookAtTargetController", damping=damping)], children=[
        mesh("Shaft", (0, 0, -0.5), (0.6, 0.35, 2.0), material),
        mesh("Head", (0, 0, 0.7), (1.3, 0.35, 1.3), material, rotation=(0, 45, 0))])


# [SECTION] Shared-scene task levels (cargo, rescue): ten level groups in one scene

def legs_route(legs, start=(0.0, 0.0)):
    """A route from `start` heading +z, given as legs (turn in degrees, positive right, then
    length in metres)."""
    points, yaw = [start], 0.0
    for turn, length in legs:
        yaw += turn
        x, z = points[-1]
        points.append((r4(x + math.sin(math.radians(yaw)) * length), r4(z + math.cos(math.radians(yaw)) * length)))
    return points


def level_button_grid(prefix, count, binding, lock_from=2, lock_count=None, lock_picture="textures/lock.png",
                      top=0.36, color=(0.55, 0.65, 0.35, 1)):
    """`count` level buttons in rows of five (names prefix1 ...), each bound by binding(n), and
    the lock images over levels lock_from ... (lock_count of them, all by default): returns
    (buttons, locks), the locks as the objects of a "Locks" group."""
    buttons, locks = [], []
    last_lock = count if lock_count is None else lock_from + lock_count - 1
    for i in range(1, count + 1):
        col, row = (i - 1) % 5, (i - 1) // 5
        anchor = (0.18 + 0.16 * col, top + 0.24 * row)
        buttons.append(centred(button(f"{prefix}{i}", anchor, str(i), binding(i), color, (130, 110), 44)))
        if lock_from <= i <= last_lock:
            locks.append(centred(image(f"Lock_{i}", anchor, (104, 104), lock_picture, (1, 1, 1, 0.97))))
    return buttons, locks


def final_level_overlay(window_path, menu_binding, note, button_anchor):
    """What the last level adds to a shared complete window: a line saying the game is
    complete and a Main Menu button over the window's Next button (it takes Next's presses).
    Returns (the overlay object, inactive, to put in the window's box; the ShowOnEnable that
    the last level's group carries to show it)."""
    overlay = obj("Final", active=False, children=[
        panel("Cover", (0.02, 0.22), (0.98, 0.4), (0.1, 0.12, 0.08, 1), children=[
            text("Note", (0.5, 0.5), (480, 80), note, 26, (0.95, 0.85, 0.35, 1))]),
        button("MainMenu", button_anchor, "Main Menu", menu_binding, (0.45, 0.7, 0.3, 1))])
    return overlay, comp("ShowOnEnable", targets=[f"{window_path}/Box/Final"])


def finish_block(name, point, yaw, width, tag, material, stripe_material, children=()):
    """A solid block across the road's end, tagged for the level's finish detector."""
    return solid(name, (point[0], 0, point[1]), (width, 1.4, 1.6), material, tag, (0, yaw, 0), children=[
        mesh("Stripe", (0, 1.1, 0), (width + 0.02, 0.3, 1.62), stripe_material), *children])


MISSIONS_AD_SEQUENCE = ["ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL", "ORVELADS", "ADMOBINTERSTITIAL",
                        "ORVELADSREWARDEDVIDEO", "FACEBOOKINTERSTITIAL"]


def ad_manager(app="0001", sequence=MISSIONS_AD_SEQUENCE, chartboost=True):
    """The single ad manager of a game, with its ad ids (numbered by `app`) and the sequence
    that every ad point asks for."""
    ids = {"aSAdmobBannerID": f"convoy-admob-banner-{app}", "aSAdmobInterstitialID": f"convoy-admob-interstitial-{app}"}
    if chartboost:
        ids.update(aSChartboostID="convoy-chartboost-app", aSChartboostSignature="convoy-chartboost-signature")
    ids.update(aSOrvelAdsID=f"100{app}", FbInterstitialID=f"convoy-fb-interstitial-{app}",
               FbRewardedID=f"convoy-fb-rewarded-{app}")
    return obj("AdManager", comment="The single ad manager: kept across scene loads; a manager in a later scene "
               "removes itself.", components=[comp(
                   "AdManager",
                   adSequences=[{"comment": "Every ad point asks for sequence 0. The first request after start "
                                            "shows nothing.",
                                 "adSequence": list(sequence), "failOver": "ADMOBINTERSTITIAL", "skipFirst": True}],
                   admobBanner=True, admobBannerSize="SmartBanner", admobBannerPosition="Bottom",
                   **ids, isRewardedUsed=False)])
