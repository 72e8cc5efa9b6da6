#!/usr/bin/env python3
"""Writes the vehicle and prop meshes (assets/meshes/*.obj) and two vehicle materials.

Every mesh is built here from a few shapes: boxes with rounded edges (bent by a taper where a cab
narrows towards its roof), surfaces of revolution (tyres, rims, barrels, cones, trunks), lumpy
spheres (rocks, tree crowns) and extruded profiles (roofs, barriers). Vertex colours darken what
the material's colour should not fill (bumpers, grilles, tread grooves, the slots between a rim's
spokes); the engine multiplies them with the material.

Two kinds of mesh:
- vehicle bodies, cabs and glass at their real size in metres, drawn at scale 1 at the place of
  the box they replace (origin at that box's centre);
- wheels and props in the space of the primitive they replace, so that the pieces keep their
  positions and scales: tyres and rims in the cylinder's (radius 0.5, y from -1 to 1, a rim
  fills the tyre of twice its scale), props in the unit box's (centred, 1 x 1 x 1).

Writes materials/vehicle_glass.json (see-through) and materials/vehicle_wheel.json (for "wheel",
whose tyre its vertex colour darkens). Deterministic (no clock, seeded shapes, fixed number
format). Run: python3 tools/gen_meshes.py [--out DIR]; tools/check_generated.py regenerates and
compares.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenelib import assets_root, write_json  # noqa: E402

WHITE = (1.0, 1.0, 1.0)
GLASS_MATERIAL = {"color": [0.32, 0.42, 0.5, 0.55]}
# For the one-piece wheel: silver, which its tyre's vertex colour darkens to rubber.
WHEEL_MATERIAL = {"color": [0.78, 0.78, 0.8, 1]}
RUBBER = (0.09, 0.09, 0.09)


# [SECTION] Vector helpers

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1 / length) if length > 1e-12 else (0.0, 1.0, 0.0)


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


# [SECTION] Mesh

class Mesh:
    """Positions with colours, normals and faces (corners as (position, normal) indices)."""

    def __init__(self):
        self.positions, self.normals, self.faces = [], [], []

    def vertex(self, p, color=WHITE):
        self.positions.append((p, color))
        return len(self.positions) - 1

    def normal(self, n):
        self.normals.append(norm(n))
        return len(self.normals) - 1

    def polygon(self, points, color=WHITE, normal=None):
        """One flat face (corners anticlockwise seen from outside); its normal unless given."""
        if normal is None:
            normal = (0.0, 0.0, 0.0)
            for k in range(1, len(points) - 1):
                normal = add(normal, cross(sub(points[k], points[0]), sub(points[k + 1], points[0])))
        n = self.normal(normal)
        self.faces.append([(self.vertex(p, color), n) for p in points])

    def grid(self, rows, normals=None, colors=None, wrap=False, flat=False, outward=None):
        """A patch of quads over rows[i][j]. Smooth normals come from `normals` (same shape) or
        from the neighbouring quads; `flat` gives every quad its own normal and vertices, coloured
        by colors(i, j) of its corner (i, j). `outward(point, normal)` > 0 tells the quads' front;
        the patch is turned over when most of its quads face the other way."""
        n_i, n_j = len(rows), len(rows[0])
        cols = n_j if wrap else n_j - 1
        quads = [((i, j), (i, (j + 1) % n_j), (i + 1, (j + 1) % n_j), (i + 1, j))
                 for i in range(n_i - 1) for j in range(cols)]

        def at(c):
            return rows[c[0]][c[1]]

        def quad_normal(q):
            return cross(sub(at(q[2]), at(q[0])), sub(at(q[3]), at(q[1])))

        if outward:
            facing = sum(outward(mul(add(at(q[0]), at(q[2])), 0.5), quad_normal(q)) for q in quads)
            if facing < 0:
                quads = [(q[0], q[3], q[2], q[1]) for q in quads]
        if flat:
            for q in quads:
                color = colors(*q[0]) if colors else WHITE
                self.polygon([at(c) for c in q], color, quad_normal(q))
            return
        if normals is None:
            sums = {}
            for q in quads:
                qn = quad_normal(q)
                for c in q:
                    sums[c] = add(sums.get(c, (0.0, 0.0, 0.0)), qn)
            normals = [[sums.get((i, j), (0.0, 1.0, 0.0)) for j in range(n_j)] for i in range(n_i)]
        vids = [[self.vertex(rows[i][j], colors(i, j) if colors else WHITE) for j in range(n_j)] for i in range(n_i)]
        nids = [[self.normal(normals[i][j]) for j in range(n_j)] for i in range(n_i)]
        for q in quads:
            self.faces.append([(vids[c[0]][c[1]], nids[c[0]][c[1]]) for c in q])

    def triangles(self):
        return sum(len(f) - 2 for f in self.faces)

    def text(self, title):
        out = [f"# {title}", f"# {len(self.positions)} positions, {self.triangles()} triangles"]
        for p, c in self.positions:
            line = f"v {p[0]:.4f} {p[1]:.4f} {p[2]:.4f}"
            if c != WHITE:
                line += f" {c[0]:.3f} {c[1]:.3f} {c[2]:.3f}"
            out.append(line.replace("-0.0000", "0.0000"))
        for n in self.normals:
            out.append(f"vn {n[0]:.4f} {n[1]:.4f} {n[2]:.4f}".replace("-0.0000", "0.0000"))
        for f in self.faces:
            out.append("f " + " ".join(f"{v + 1}//{n + 1}" for v, n in f))
        return "\n".join(out) + "\n"


def away_from(centre):
    return lambda p, n: dot(sub(p, centre), n)


# [SECTION] Shapes

def arc_samples(h, r, seg, cuts=()):
    """Coordinates along one axis of a rounded box of half-size h and edge radius r: the arcs
    cut in `seg` steps, the flat span between them cut at `cuts` (inside it)."""
    inner = h - r
    lo = [-inner - r * math.sin(math.radians(90 * k / seg)) for k in range(seg, 0, -1)]
    mid = sorted({-inner, inner, *[c for c in cuts if -inner < c < inner]})
    return lo + mid + [-v for v in reversed(lo)]


def rounded_box(mesh, half, r, seg=3, cuts=((), (), ()), color=None, bend=None, open_top=False):
    """A box of half-sizes `half` with edges and corners rounded to radius r. `color(p, n)` gives
    a vertex colour (p before bending); `bend(p)` moves the points (normals follow it); an
    `open_top` box has no flat lid (its rounded rim stays)."""
    samples = [arc_samples(half[k], r, seg, cuts[k]) for k in range(3)]
    inner = [half[k] - r for k in range(3)]
    for axis in range(3):
        u, v = (axis + 1) % 3, (axis + 2) % 3
        for side in (1, -1):
            rows, normals, colors = [], [], []
            if open_top and axis == 1 and side == 1:
                continue
            for a in samples[u]:
                row, nrow, crow = [], [], []
                for b in samples[v]:
                    p = [0.0, 0.0, 0.0]
                    p[axis], p[u], p[v] = side * half[axis], a, b
                    core = tuple(clamp(p[k], -inner[k], inner[k]) for k in range(3))
                    n = norm(sub(tuple(p), core))
                    q = add(core, mul(n, r))
                    crow.append(color(q, n) if color else WHITE)
                    if bend:
                        n = bent_normal(bend, q, n)
                        q = bend(q)
                    row.append(q)
                    nrow.append(n)
                rows.append(row)
                normals.append(nrow)
                colors.append(crow)
            mesh.grid(rows, normals, lambda i, j, c=colors: c[i][j], outward=away_from((0.0, 0.0, 0.0)))


def bent_normal(bend, p, n, e=1e-4):
    """The normal after `bend`: the inverse transpose of its local derivative, by differences."""
    cols = []
    for k in range(3):
        d = [0.0, 0.0, 0.0]
        d[k] = e
        cols.append(mul(sub(bend(add(p, tuple(d))), bend(sub(p, tuple(d)))), 1 / (2 * e)))
    # The cofactors of the derivative (columns cols) map normals up to a positive factor.
    c0, c1, c2 = cross(cols[1], cols[2]), cross(cols[2], cols[0]), cross(cols[0], cols[1])
    bent = add(add(mul(c0, n[0]), mul(c1, n[1])), mul(c2, n[2]))
    # Where the bend flattens the surface onto a line (a side pressed up into an arch) the
    # surface there has no area; it keeps its own normal.
    return norm(bent) if dot(bent, bent) > 1e-12 else n


def taper(half_y, narrow_x, shorten_z, shift_z):
    """Narrows a box towards its top: x by `narrow_x`, z by `shorten_z` (both fractions at the
    top), and moves the top back by `shift_z`. Flat faces stay flat."""
    def bend(p):
        f = (p[1] + half_y) / (2 * half_y)
        return (p[0] * (1 - narrow_x * f), p[1], p[2] * (1 - shorten_z * f) + shift_z * f)
    return bend


def lathe(mesh, profile, segments, colors=None, flat=False, twist=None, outward=None):
    """A surface of revolution about y: profile points (radius, y) in order, turned `segments`
    times. `twist(i, j)` adds an angle (in steps) to profile point i at step j. Its front faces
    away from the axis unless `outward` (see Mesh.grid) says otherwise."""
    rows = []
    for i, (r, y) in enumerate(profile):
        row = []
        for j in range(segments):
            a = 2 * math.pi * (j + (twist(i, j) if twist else 0)) / segments
            row.append((r * math.cos(a), y, -r * math.sin(a)))
        rows.append(row)
    mesh.grid(rows, colors=colors, wrap=True, flat=flat,
              outward=outward or (lambda p, n: dot((p[0], 0.0, p[2]), n) + 0.01 * (p[1] * n[1])))


def disc(mesh, radius, y, segments, up, color=WHITE, centre_r=0.0):
    """A flat ring (or disc when centre_r is 0) at height y facing +y when `up`, else -y."""
    for j in range(segments):
        a0, a1 = 2 * math.pi * j / segments, 2 * math.pi * (j + 1) / segments
        outer = [(radius * math.cos(a), y, -radius * math.sin(a)) for a in (a0, a1)]
        inner = [(centre_r * math.cos(a), y, -centre_r * math.sin(a)) for a in (a1, a0)]
        pts = outer + inner if centre_r > 0 else outer + [(0.0, y, 0.0)]
        if not up:
            pts = list(reversed(pts))
        mesh.polygon(pts, color, (0.0, 1.0 if up else -1.0, 0.0))


def lumpy_sphere(mesh, radius, seed, bumps, levels=2, flat=False, squash=1.0):
    """An icosphere pushed in and out by a few seeded waves."""
    t = (1 + math.sqrt(5)) / 2
    verts = [norm(v) for v in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t),
                               (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(levels):
        middle, out = {}, []

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                verts.append(norm(mul(add(verts[a], verts[b]), 0.5)))
                middle[key] = len(verts) - 1
            return middle[key]
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            out += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = out
    waves = []
    state = seed
    for _ in range(4):
        state = (state * 1103515245 + 12345) % 2 ** 31
        d = norm(((state % 1000) / 500 - 1, ((state // 1000) % 1000) / 500 - 1, ((state // 7) % 997) / 498 - 1))
        waves.append((d, 2 + (state % 3), (state % 628) / 100))

    def displaced(v):
        s = 1 + bumps * sum(math.sin(k * dot(v, d) * math.pi + ph) for d, k, ph in waves) / len(waves)
        return (v[0] * radius * s, v[1] * radius * s * squash, v[2] * radius * s)
    pts = [displaced(v) for v in verts]
    if flat:
        for a, b, c in faces:
            mesh.polygon([pts[a], pts[b], pts[c]])
        return
    sums = [(0.0, 0.0, 0.0)] * len(pts)
    for a, b, c in faces:
        n = cross(sub(pts[b], pts[a]), sub(pts[c], pts[a]))
        for k in (a, b, c):
            sums[k] = add(sums[k], n)
    base = len(mesh.positions)
    nbase = len(mesh.normals)
    for p, n in zip(pts, sums):
        mesh.vertex(p)
        mesh.normal(n)
    for f in faces:
        mesh.faces.append([(base + k, nbase + k) for k in f])


def prism(mesh, outline, x0, x1, color=WHITE):
    """An outline of (y, z) points, extruded along x from x0 to x1."""
    # Turned so that its faces look outwards (the sign of its area in the y-z plane).
    area = sum(outline[k][0] * outline[(k + 1) % len(outline)][1] - outline[(k + 1) % len(outline)][0] * outline[k][1]
               for k in range(len(outline)))
    if area < 0:
        outline = list(reversed(outline))
    mesh.polygon([(x1, y, z) for y, z in outline], color)
    mesh.polygon([(x0, y, z) for y, z in reversed(outline)], color)
    for k in range(len(outline)):
        (y0, z0), (y1, z1) = outline[k], outline[(k + 1) % len(outline)]
        mesh.polygon([(x0, y0, z0), (x0, y1, z1), (x1, y1, z1), (x1, y0, z0)], color)


def window(mesh, bend, corners, normal_axis, offset=0.012):
    """A pane on a flat face of a bent box: corners before bending, anticlockwise seen from
    outside, pushed `offset` out along the face."""
    pts = [bend(c) for c in corners]
    n = norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
    if dot(n, normal_axis) < 0:
        pts.reverse()
        n = mul(n, -1)
    mesh.polygon([add(p, mul(n, offset)) for p in pts], WHITE, n)


# [SECTION] Vehicles (real size, metres)

DARK = (0.16, 0.16, 0.17)
TRIM = (0.42, 0.42, 0.44)


# Where the small car's wheels turn, in its body's space (the body's centre 0.55 above the car's
# origin, the wheels' 0.04 below it when the car stands on its wheels), and the arches over them.
CAR_WHEEL_Z = (-1.3, 1.3)
CAR_WHEEL_Y = -0.59
CAR_ARCH_RADIUS = 0.46


def car_body():
    """The small car's lower body (1.7 x 0.8 x 4.0, reaching down to the car's origin): a sloping
    bonnet, dark bumpers and sills, and wheel arches that the wheels turn in."""
    m = Mesh()
    half, drop = (0.85, 0.4, 2.0), -0.15  # built around y = 0, then lowered by `drop`
    wheel_y = CAR_WHEEL_Y - drop

    def arch(p):
        """The height of the arch over p (below which the body is cut away), or None."""
        for z in CAR_WHEEL_Z:
            dz = p[2] - z
            if abs(dz) < CAR_ARCH_RADIUS:
                return wheel_y + math.sqrt(CAR_ARCH_RADIUS ** 2 - dz * dz)
        return None

    def color(p, n):
        a = arch(p)
        if a is not None and p[1] < a - 1e-6 and n[1] < -0.5:
            return DARK  # the wheel well
        if abs(p[2]) > 1.84 and p[1] < -0.05:
            return DARK
        if p[1] < -0.3:
            return TRIM
        return WHITE

    def bend(p):
        y = p[1]
        a = arch(p)
        if a is not None and y < a:
            y = a
        f = (y + half[1]) / (2 * half[1])
        nose = clamp((p[2] - 0.7) / 1.3, 0, 1)
        tail = clamp((-p[2] - 1.4) / 0.6, 0, 1)
        return (p[0] * (1 - 0.04 * f), y + drop - f * (0.1 * nose * nose + 0.04 * tail), p[2])
    arch_cuts = [z + CAR_ARCH_RADIUS * math.sin(math.radians(a)) for z in CAR_WHEEL_Z for a in range(-90, 91, 45)]
    cuts = ((), (-0.31, -0.29, -0.06, -0.04), (-1.86, -1.83, 1.84, 1.86, *arch_cuts))
    rounded_box(m, half, 0.1, 2, cuts, color, bend)
    return m


CAR_CABIN_HALF = (0.75, 0.25, 1.0)
CAR_CABIN_BEND = taper(0.25, 0.14, 0.28, -0.12)


def car_cabin():
    """The small car's cabin (1.5 x 0.5 x 2.0): narrower at the roof, the windscreen raked."""
    m = Mesh()
    rounded_box(m, CAR_CABIN_HALF, 0.1, 2, bend=CAR_CABIN_BEND)
    return m


def car_glass():
    """The cabin's windscreen, rear window and four side windows, just outside its faces."""
    m = Mesh()
    hx, hy, hz = CAR_CABIN_HALF
    b = CAR_CABIN_BEND
    y0, y1 = -0.13, 0.14
    window(m, b, [(-0.6, y0, hz), (0.6, y0, hz), (0.6, y1, hz), (-0.6, y1, hz)], (0, 0.4, 1))
    window(m, b, [(0.58, y0, -hz), (-0.58, y0, -hz), (-0.58, y1, -hz), (0.58, y1, -hz)], (0, 0.2, -1))
    for side in (1, -1):
        for z0, z1 in ((0.06, 0.84), (-0.84, -0.04)):
            window(m, b, [(side * hx, y0, z0), (side * hx, y0, z1), (side * hx, y1, z1), (side * hx, y1, z0)],
                   (side, 0, 0))
    return m


TRUCK_CAB_HALF = (1.15, 0.65, 0.95)
TRUCK_CAB_BEND = taper(0.65, 0.04, 0.08, -0.04)


def truck_cab():
    """The army truck's cab (2.3 x 1.3 x 1.9), its roof a little narrower, with a dark door seam."""
    m = Mesh()

    def color(p, n):
        if abs(p[0]) > 1.1 and -0.06 < p[2] < -0.02 and p[1] < 0.55:
            return DARK
        if p[1] < -0.55:
            return TRIM
        return WHITE
    cuts = ((), (-0.57, -0.55, 0.55), (-0.07, -0.06, -0.02, -0.01))
    rounded_box(m, TRUCK_CAB_HALF, 0.12, 2, cuts, color, TRUCK_CAB_BEND)
    return m


def truck_glass():
    """The cab's windscreen (two panes) and side windows."""
    m = Mesh()
    hx, hy, hz = TRUCK_CAB_HALF
    b = TRUCK_CAB_BEND
    y0, y1 = 0.08, 0.5
    for x0, x1 in ((-0.98, -0.04), (0.04, 0.98)):
        window(m, b, [(x0, y0, hz), (x1, y0, hz), (x1, y1, hz), (x0, y1, hz)], (0, 0, 1))
    for side in (1, -1):
        window(m, b, [(side * hx, y0, 0.06), (side * hx, y0, 0.8), (side * hx, y1, 0.8), (side * hx, y1, 0.06)],
               (side, 0, 0))
    return m


def truck_bonnet():
    """The bonnet (2.2 x 0.7 x 0.6) with a dark slatted grille and bumper."""
    m = Mesh()

    def color(p, n):
        if p[2] > 0.2 and p[1] < -0.22:
            return DARK
        if p[2] > 0.2 and abs(p[0]) < 0.73 and -0.22 < p[1] < 0.23:
            return TRIM if -0.01 < p[1] < 0.03 else DARK
        return WHITE
    cuts = ((-0.74, -0.72, 0.72, 0.74), (-0.23, -0.21, -0.02, 0.04, 0.22, 0.24), ())
    rounded_box(m, (1.1, 0.35, 0.3), 0.08, 2, cuts, color)
    return m


def plain_box(size, r, seg=2):
    m = Mesh()
    rounded_box(m, tuple(s / 2 for s in size), r, seg)
    return m


def planked(size, r, axis, count):
    """A wall of `count` planks along `axis` (1: stacked, 2: side by side), dark seams between."""
    m = Mesh()
    half = tuple(s / 2 for s in size)
    step = size[axis] / count
    seams = [-half[axis] + step * k for k in range(1, count)]
    cut = [c + d for c in seams for d in (-0.012, 0.012)]
    cuts = [(), (), ()]
    cuts[axis] = cut

    def color(p, n):
        return (0.55, 0.55, 0.52) if any(abs(p[axis] - s) < 0.011 for s in seams) else WHITE
    rounded_box(m, half, r, 1, cuts, color)
    return m


def tarp():
    """A canvas over the cargo bed (2.4 x 4.3): a vault over the frame's rails, sagging a little
    between the bows, its flaps hanging over the sides."""
    m = Mesh()
    xs = [-1.24, -1.22] + [1.2 * math.sin(math.radians(a)) for a in range(-90, 91, 15)] + [1.22, 1.24]
    zs = [-2.15 + 4.3 * k / 6 for k in range(7)]
    bows = (-2.1, 0.0, 2.1)

    def point(x, z):
        if abs(x) > 1.2:
            y = -0.06 - (abs(x) - 1.2) / 0.04 * 0.2  # the flap
        else:
            y = -0.05 + 0.28 * math.cos(math.asin(clamp(x / 1.2, -1, 1)))
        sag = min(abs(z - b) for b in bows) / 1.05
        return (x * (1 - 0.01 * sag), y - 0.05 * sag * sag * (0.4 + 0.6 * (1 - abs(x) / 1.24)), z)
    rows = [[point(x, z) for x in xs] for z in zs]
    m.grid(rows, outward=lambda p, n: n[1] * 1.0 + 0.001 * dot((p[0], 0.0, 0.0), n))
    # Underneath, so the canvas shows from inside the bed too.
    under = [[(p[0], p[1] - 0.015, p[2]) for p in row] for row in rows]
    m.grid(under, outward=lambda p, n: -n[1])
    return m


def dump_bed():
    """A tipper body (2.3 x 4.0 floor), open on top: sides flaring out, a high front guard, a dark
    rounded rim."""
    m = Mesh()
    half = (1.15, 0.55, 1.95)

    def bend(p):
        f = (p[1] + half[1]) / (2 * half[1])
        front = clamp((p[2] - 1.6) / 0.35, 0, 1)
        return (p[0] * (1 + 0.05 * f), p[1] + 0.35 * front * f, p[2] * (1 + 0.03 * f))

    def color(p, n):
        return DARK if p[1] > 0.5 else (TRIM if p[1] < -0.48 else WHITE)
    rounded_box(m, half, 0.08, 2, ((), (-0.49, -0.47, 0.48, 0.5), (1.6,)), color, bend, open_top=True)
    return m


# [SECTION] Wheels (cylinder space)

def tyre(segments=12):
    """A tyre: rounded shoulders and sidewalls down to the rim seat (radius 0.3), and a tread of
    chevron blocks cut into the running surface. Open in the middle: the rim fills it."""
    m = Mesh()
    side = [(0.3, 0.86), (0.42, 0.98), (0.49, 0.88)]
    outer = [(0.49, 0.88), (0.5, 0.66), (0.5, 0.0), (0.5, -0.66), (0.49, -0.88)]
    lathe(m, side, segments)
    lathe(m, [(r, -y) for r, y in reversed(side)], segments)
    # The tread: blocks standing proud by 2% of the radius, grooves between them, in a V.
    rows = []
    for i, (r, y) in enumerate(outer):
        row = []
        for j in range(segments * 2):
            groove = j % 2 == 1 and 0 < i < len(outer) - 1
            rr = r - (0.018 if groove else 0.0)
            a = 2 * math.pi * (j / 2 + 0.35 * abs(y)) / segments
            row.append((rr * math.cos(a), y, -rr * math.sin(a)))
        rows.append(row)
    m.grid(rows, wrap=True, flat=True, colors=lambda i, j: (0.6, 0.6, 0.6) if j % 2 else WHITE,
           outward=lambda p, n: dot((p[0], 0.0, p[2]), n))
    return m


def rim(segments=10, spokes=5):
    """A rim for a tyre of twice its scale: a lip that meets the tyre's seat (radius 0.6 here), a
    dished face with `spokes` spokes, dark between them, and a domed hub cap; both sides alike."""
    m = Mesh()
    per = segments // spokes

    def between_spokes(j):
        return j % per == 1
    for s in (1, -1):
        prof = [(0.6, 0.7 * s), (0.5, 0.68 * s)]
        lathe(m, prof, segments, outward=lambda p, n, s=s: n[1] * s)
        face = [(0.5, 0.68), (0.2, 0.6)]
        rows = []
        for r, y in face:
            rows.append([(r * math.cos(2 * math.pi * j / segments), y * s, -r * math.sin(2 * math.pi * j / segments))
                         for j in range(segments)])
        m.grid(rows, wrap=True, flat=True,
               colors=lambda i, j: (0.12, 0.12, 0.12) if between_spokes(j) else WHITE,
               outward=lambda p, n, s=s: n[1] * s)
        cap = [(0.2, 0.6), (0.0, 0.74)]
        lathe(m, [(r, y * s) for r, y in cap], segments, outward=lambda p, n, s=s: n[1] * s)
    return m


def wheel():
    """Tyre and rim in one mesh, for wheels whose rim is not painted: one draw instead of two.
    The rim is placed as a Hub at half the tyre's radius and 1.16 times its width would be; the
    tyre is darkened to rubber by its vertex colour (with WHEEL_MATERIAL)."""
    m = Mesh()
    t, r = tyre(), rim()
    for p, c in t.positions:
        m.vertex(p, tuple(a * b for a, b in zip(c, RUBBER)))
    m.normals += t.normals
    m.faces += t.faces
    vbase, nbase = len(m.positions), len(m.normals)
    for p, c in r.positions:
        m.vertex((p[0] * 0.5, p[1] * 1.16, p[2] * 0.5), c)
    # Scaling a surface turns its normals by the inverse scale.
    m.normals += [norm((n[0] / 0.5, n[1] / 1.16, n[2] / 0.5)) for n in r.normals]
    m.faces += [[(v + vbase, n + nbase) for v, n in f] for f in r.faces]
    return m


# [SECTION] Props (unit box space)

def cone():
    """A traffic cone on a square foot."""
    m = Mesh()
    prism(m, [(-0.5, -0.5), (-0.5, 0.5), (-0.42, 0.5), (-0.42, -0.5)], -0.5, 0.5)
    lathe(m, [(0.36, -0.42), (0.3, -0.2), (0.2, 0.2), (0.1, 0.46), (0.0, 0.5)], 12)
    return m


def cone_band():
    """The cone's reflective band, just outside its wall between heights 0 and 0.2."""
    m = Mesh()
    lathe(m, [(0.255 + 0.008, 0.0), (0.205 + 0.008, 0.2)], 12)
    return m


def barrel():
    """A steel drum with two rolling hoops and a rim around its lid."""
    m = Mesh()
    prof = [(0.0, -0.5), (0.47, -0.5), (0.48, -0.22), (0.5, -0.2), (0.48, -0.18), (0.48, 0.18), (0.5, 0.2),
            (0.48, 0.22), (0.48, 0.48), (0.49, 0.5), (0.44, 0.5), (0.42, 0.47), (0.0, 0.47)]
    lathe(m, prof, 12)
    return m


def rock(seed):
    m = Mesh()
    lumpy_sphere(m, 0.5, seed, 0.16, levels=1, flat=True, squash=0.85)
    return m


def crown():
    m = Mesh()
    lumpy_sphere(m, 0.5, 7, 0.12, levels=1, flat=True)
    return m


def trunk():
    m = Mesh()
    lathe(m, [(0.5, -0.5), (0.38, -0.4), (0.3, 0.5), (0.0, 0.5)], 6)
    return m


def roof():
    """A gabled roof, its ridge along x (a prism of a triangle: the fan of a face must be convex)."""
    m = Mesh()
    prism(m, [(-0.5, -0.5), (-0.5, 0.5), (0.5, 0.0)], -0.5, 0.5)
    return m


def barrier():
    """A concrete road barrier: a broad foot, sloping faces and a narrow top, along x."""
    m = Mesh()
    outline = [(-0.5, -0.5), (-0.3, -0.5), (0.38, -0.3), (0.5, -0.26), (0.5, 0.26), (0.38, 0.3), (-0.3, 0.5),
               (-0.5, 0.5)]
    prism(m, outline, -0.5, 0.5)
    return m


# [SECTION] Scenery kits (metres, origin at the foot, front +z)
#
# Trees, bushes, rocks, buildings of each setting, fences, walls, signs, crates and lamp posts,
# each one mesh coloured by its vertex colours, so that a level draws all of them with one
# white material (materials/scenery.json) and the renderer merges them into a few batches.
# They stand at their size in metres on their origin; a level turns and scales them a little.

BARK, BIRCH_BARK, LEAF, LEAF_LIGHT, LEAF_DARK = (0.42, 0.3, 0.2), (0.86, 0.85, 0.8), (0.3, 0.52, 0.22), \
    (0.5, 0.66, 0.28), (0.18, 0.38, 0.2)
SNOW, STONE, STONE_DARK, WOOD, WOOD_DARK = (0.95, 0.96, 1.0), (0.56, 0.54, 0.5), (0.42, 0.41, 0.4), \
    (0.62, 0.46, 0.28), (0.4, 0.29, 0.18)
PANE, STEEL_GREY = (0.22, 0.27, 0.34), (0.45, 0.46, 0.48)
SCENERY_MATERIAL = {"color": [1, 1, 1, 1]}


def merge(m, part, color=WHITE, at=(0.0, 0.0, 0.0), scale=(1.0, 1.0, 1.0), yaw=0.0, tilt=0.0):
    """Adds the faces of `part` to m: scaled, tilted about x by `tilt`, turned about y by `yaw`
    (degrees, positive turns +z towards +x) and moved to `at`; its vertex colours times `color`."""
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    ct, st = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))

    def turn(x, y, z):
        y, z = y * ct - z * st, y * st + z * ct
        return (x * cy + z * sy, y, -x * sy + z * cy)
    vbase, nbase = len(m.positions), len(m.normals)
    for p, c in part.positions:
        q = turn(p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
        m.vertex(add(q, at), tuple(a * b for a, b in zip(c, color)))
    m.normals += [norm(turn(n[0] / scale[0], n[1] / scale[1], n[2] / scale[2])) for n in part.normals]
    m.faces += [[(v + vbase, n + nbase) for v, n in f] for f in part.faces]


def post(r0, r1, h, seg=8, flat=True):
    """A closed tapering cylinder from y 0 (radius r0) to h (radius r1)."""
    m = Mesh()
    lathe(m, [(0.0, 0.0), (r0, 0.0), (r1, h), (0.0, h)], seg, flat=flat)
    return m


def tier(radius, h, seg=8, colors=None):
    """A cone of leaves: radius at its foot (y 0), a point at h."""
    m = Mesh()
    lathe(m, [(0.0, 0.0), (radius, 0.0), (radius * 0.6, h * 0.4), (radius * 0.25, h * 0.75), (0.0, h)], seg,
          flat=True, colors=colors)
    return m


def blob(radius, seed, bumps=0.14, squash=1.0):
    m = Mesh()
    lumpy_sphere(m, radius, seed, bumps, levels=1, flat=True, squash=squash)
    return m


def block(size, r=0.0):
    """A box of `size` centred on the origin: sharp (6 faces) unless r rounds its edges."""
    if r > 0:
        return plain_box(size, r, 1)
    m = Mesh()
    h = tuple(v / 2 for v in size)
    for axis in range(3):
        u, v = (axis + 1) % 3, (axis + 2) % 3
        for side in (1, -1):
            corners = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis], p[u], p[v] = side * h[axis], a * h[u], b * h[v] * side
                corners.append(tuple(p))
            n = [0.0, 0.0, 0.0]
            n[axis] = float(side)
            m.polygon(corners, WHITE, tuple(n))
    return m


def pane(m, centre, u, v, color):
    """A flat rectangle at `centre` spanned by half-vectors u and v, facing u x v."""
    corners = [add(add(centre, mul(u, a)), mul(v, b)) for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    m.polygon(corners, color, cross(u, v))


def windows(m, half, ys, xs, door=None):
    """Window panes on the front and back (z = +-half z) at heights ys and across xs, and on
    the sides at ys; a door (x, width, height) on the front."""
    hx, _, hz = half
    for y in ys:
        for x in xs:
            for s in (1, -1):
                pane(m, (x, y, s * (hz + 0.02)), (0.45 * s, 0.0, 0.0), (0.0, 0.45, 0.0), PANE)
        for z in (-hz * 0.5, hz * 0.5):
            for s in (1, -1):
                pane(m, (s * (hx + 0.02), y, z), (0.0, 0.0, -0.45 * s), (0.0, 0.45, 0.0), PANE)
    if door:
        x, w, h = door
        pane(m, (x, h / 2, hz + 0.02), (w / 2, 0.0, 0.0), (0.0, h / 2, 0.0), WOOD_DARK)


def gable(m, w, d, h, base, color, overhang=0.35):
    """A gabled roof over a box w wide (x) and d deep (z) whose walls end at `base`, its ridge
    along z, h high."""
    roof_part = Mesh()
    prism(roof_part, [(0.0, -w / 2 - overhang), (0.0, w / 2 + overhang), (h, 0.0)], -d / 2 - overhang, d / 2 + overhang)
    # prism extrudes along x with the outline in (y, z): turn it so that the ridge runs along z.
    merge(m, roof_part, color, (0.0, base, 0.0), yaw=90)


def pine(snow=False):
    m = Mesh()
    merge(m, post(0.2, 0.12, 1.4), BARK)
    for y, r, h in ((1.0, 1.7, 2.3), (2.2, 1.35, 2.0), (3.3, 0.95, 1.7)):
        if snow:
            part = tier(r, h, colors=lambda i, j: SNOW if i >= 2 else LEAF_DARK)
            merge(m, part, WHITE, (0.0, y, 0.0), yaw=22.5 * y)
        else:
            merge(m, tier(r, h), LEAF_DARK, (0.0, y, 0.0), yaw=22.5 * y)
    return m


def oak():
    m = Mesh()
    merge(m, post(0.28, 0.18, 2.6, 7), BARK)
    for (x, y, z), r, seed in (((0.0, 3.4, 0.0), 1.7, 7), ((1.0, 2.9, 0.4), 1.2, 13), ((-0.9, 3.0, -0.5), 1.15, 21),
                               ((0.2, 4.3, -0.2), 1.1, 5)):
        merge(m, blob(r, seed), LEAF, (x, y, z))
    return m


def birch():
    m = Mesh()
    merge(m, post(0.13, 0.08, 3.8, 6), BIRCH_BARK)
    merge(m, blob(1.0, 17, squash=1.5), LEAF_LIGHT, (0.0, 4.0, 0.0))
    merge(m, blob(0.7, 3, squash=1.3), LEAF_LIGHT, (0.35, 3.2, 0.2))
    return m


def bush():
    m = Mesh()
    for (x, y, z), r, seed in (((0.0, 0.55, 0.0), 0.85, 9), ((0.65, 0.42, 0.25), 0.6, 4),
                               ((-0.55, 0.38, -0.3), 0.55, 12)):
        merge(m, blob(r, seed, squash=0.8), LEAF, (x, y, z))
    return m


def palm_tree():
    """A leaning, curving trunk of six drums and a crown of eight drooping fronds."""
    m = Mesh()
    x, y = 0.0, 0.0
    for k in range(6):
        lean = 3 + 4 * k
        merge(m, post(0.2 - 0.012 * k, 0.18 - 0.012 * k, 1.05, 7), (0.55 + 0.03 * (k % 2), 0.42, 0.28), (x, y, 0.0),
              yaw=90, tilt=lean)
        x += math.sin(math.radians(lean)) * 1.0
        y += math.cos(math.radians(lean)) * 1.0
    leaf = Mesh()
    prism(leaf, [(0.0, 0.0), (0.1, 0.0), (-0.2, 1.6), (-0.3, 1.6)], -0.3, 0.3)
    prism(leaf, [(-0.3, 1.6), (-0.2, 1.6), (-0.9, 3.0), (-1.0, 3.0)], -0.15, 0.15)
    for k in range(8):
        merge(m, leaf, LEAF if k % 2 else LEAF_LIGHT, (x, y + 0.05, 0.0), yaw=45 * k + 10, tilt=-8 * (k % 3))
    merge(m, blob(0.3, 2), (0.45, 0.32, 0.18), (x, y - 0.1, 0.0))
    return m


def cactus():
    m = Mesh()
    green = (0.32, 0.52, 0.26)
    merge(m, post(0.34, 0.3, 3.4, 6, flat=False), green)
    merge(m, blob(0.3, 1, 0.02), green, (0.0, 3.4, 0.0))
    for s, y, h in ((1, 1.3, 1.3), (-1, 1.8, 1.0)):
        merge(m, block((0.7, 0.42, 0.42), 0.1), green, (s * 0.55, y, 0.0))
        merge(m, post(0.2, 0.18, h, 6, flat=False), green, (s * 0.85, y - 0.1, 0.0))
        merge(m, blob(0.18, 3, 0.02), green, (s * 0.85, y - 0.1 + h, 0.0))
    return m


def cliff():
    """A crag of three rocks about 7 m wide, 5 m high and 4 m deep."""
    m = Mesh()
    for (x, y, z), sc, seed in (((0.0, 2.2, 0.0), (5.0, 5.2, 4.0), 5), ((2.6, 1.3, 0.6), (3.4, 3.0, 3.2), 19),
                                ((-2.5, 1.0, -0.3), (3.0, 2.4, 2.8), 27)):
        merge(m, blob(0.5, seed, 0.24), STONE if seed != 19 else STONE_DARK, (x, y, z), sc)
    return m


def cottage():
    """A cottage 6 x 5 m, walls 3 m high under a red gabled roof, windows and a door at the front."""
    m = Mesh()
    merge(m, block((6.0, 3.0, 5.0), 0.05), (0.9, 0.85, 0.72), (0.0, 1.5, 0.0))
    windows(m, (3.0, 1.5, 2.5), (1.8,), (-1.8, 1.8), door=(0.0, 1.0, 2.1))
    gable(m, 6.0, 5.0, 1.8, 3.0, (0.62, 0.25, 0.2))
    merge(m, block((0.6, 1.4, 0.6)), (0.55, 0.35, 0.3), (1.6, 4.0, -0.8))
    return m


def barn():
    """A red barn 8 x 11 m with a white-framed door at the front and a dark roof."""
    m = Mesh()
    merge(m, block((8.0, 4.5, 11.0), 0.05), (0.62, 0.2, 0.15), (0.0, 2.25, 0.0))
    pane(m, (0.0, 1.75, 5.52), (1.6, 0.0, 0.0), (0.0, 1.75, 0.0), (0.95, 0.93, 0.88))
    pane(m, (0.0, 1.7, 5.54), (1.4, 0.0, 0.0), (0.0, 1.6, 0.0), (0.45, 0.14, 0.1))
    windows(m, (4.0, 2.25, 5.5), (3.4,), ())
    gable(m, 8.0, 11.0, 3.0, 4.5, (0.3, 0.3, 0.32))
    return m


def tent():
    """An army tent 6 x 4.6 m, 2.4 m high, its ridge along x, with a dark flap at the front."""
    m = Mesh()
    prism(m, [(0.0, -2.3), (1.1, -2.3), (2.4, 0.0), (1.1, 2.3), (0.0, 2.3)], -3.0, 3.0, (0.45, 0.48, 0.32))
    pane(m, (0.0, 0.55, 2.32), (0.6, 0.0, 0.0), (0.0, 0.5, 0.0), (0.2, 0.22, 0.16))
    for x in (-3.05, 3.05):
        merge(m, post(0.05, 0.05, 2.5, 5), WOOD_DARK, (x, 0.0, 0.0))
    return m


def hut():
    """A round-roofed steel hut 8 m long (along z), 6 m wide, with a door and windows at its ends."""
    m = Mesh()
    r, n = 3.0, 10
    rows = [[(r * math.cos(math.pi * j / n), r * math.sin(math.pi * j / n), z) for j in range(n + 1)]
            for z in (-4.0, -1.3, 1.3, 4.0)]
    m.grid(rows, flat=True, colors=lambda i, j: (0.38, 0.42, 0.32) if j % 2 else (0.34, 0.38, 0.28),
           outward=lambda p, nn: dot((p[0], p[1], 0.0), nn))
    for s in (1, -1):
        ring = [(r * math.cos(math.pi * j / n), r * math.sin(math.pi * j / n), s * 4.0) for j in range(n + 1)]
        m.polygon(ring if s > 0 else list(reversed(ring)), (0.3, 0.33, 0.25), (0.0, 0.0, float(s)))
    pane(m, (0.0, 1.0, 4.02), (0.6, 0.0, 0.0), (0.0, 1.0, 0.0), WOOD_DARK)
    for x in (-1.7, 1.7):
        pane(m, (x, 1.4, 4.02), (0.4, 0.0, 0.0), (0.0, 0.35, 0.0), PANE)
    return m


def warehouse():
    """A warehouse 14 x 10 m, 6 m high, in grey-blue sheet with a roller door and a low roof."""
    m = Mesh()
    merge(m, block((14.0, 6.0, 10.0), 0.05), (0.55, 0.6, 0.66), (0.0, 3.0, 0.0))
    for x in range(-6, 7, 2):
        pane(m, (float(x), 3.0, 5.02), (0.05, 0.0, 0.0), (0.0, 3.0, 0.0), (0.45, 0.5, 0.56))
    pane(m, (-2.5, 2.2, 5.04), (2.0, 0.0, 0.0), (0.0, 2.2, 0.0), (0.7, 0.7, 0.68))
    pane(m, (4.0, 1.05, 5.04), (0.5, 0.0, 0.0), (0.0, 1.05, 0.0), WOOD_DARK)
    pane(m, (0.0, 0.25, 5.03), (7.0, 0.0, 0.0), (0.0, 0.25, 0.0), (0.3, 0.32, 0.35))
    gable(m, 14.0, 10.0, 1.4, 6.0, (0.4, 0.42, 0.45), 0.3)
    return m


def shop():
    """A town shop 7 x 6 m, two floors, a flat roof with a parapet, a window front and an awning."""
    m = Mesh()
    merge(m, block((7.0, 6.4, 6.0), 0.04), (0.82, 0.74, 0.6), (0.0, 3.2, 0.0))
    merge(m, block((7.3, 0.4, 6.3)), (0.55, 0.5, 0.45), (0.0, 6.6, 0.0))
    pane(m, (-1.2, 1.3, 3.02), (2.0, 0.0, 0.0), (0.0, 0.9, 0.0), PANE)
    pane(m, (2.4, 1.1, 3.02), (0.5, 0.0, 0.0), (0.0, 1.1, 0.0), WOOD_DARK)
    windows(m, (3.5, 3.2, 3.0), (4.5,), (-2.2, 0.0, 2.2))
    awning = Mesh()
    prism(awning, [(0.0, 0.0), (0.12, 0.0), (-0.5, 1.2), (-0.6, 1.2)], -3.4, 3.4)
    merge(m, awning, (0.75, 0.25, 0.2), (0.0, 2.9, 3.0))
    return m


CONTAINER_COLOURS = ((0.25, 0.42, 0.62), (0.68, 0.26, 0.2), (0.3, 0.52, 0.34), (0.8, 0.6, 0.22))


def container(color=CONTAINER_COLOURS[0]):
    """A freight container 6.1 x 2.6 x 2.44 m along x, ribbed, doors at +x."""
    m = Mesh()
    merge(m, block((6.1, 2.6, 2.44)), color, (0.0, 1.3, 0.0))
    for k in range(1, 14):
        for s in (1, -1):
            pane(m, (-3.05 + 6.1 * k / 14, 1.3, s * 1.235), (0.06 * s, 0.0, 0.0), (0.0, 1.22, 0.0),
                 mul(color, 0.72))
    pane(m, (3.07, 1.3, 0.0), (0.0, 0.0, -1.1), (0.0, 1.2, 0.0), mul(color, 0.7))
    return m


def container_stack():
    """Containers in two stacks two high, six in all, about 31 m along x: an edge of the docks."""
    m = Mesh()
    for shift in (-9.4, 9.4):
        for (x, y, z), k in (((-3.15, 0.0, 0.0), 1), ((3.15, 0.0, 0.1), 2), ((-1.0, 2.6, 0.0), 3)):
            merge(m, container(CONTAINER_COLOURS[(k + (shift > 0)) % 4]), WHITE, (x + shift, y, z))
    return m


def fence_run(section, count):
    """`count` sections of a fence or wall (its mesh, `section` metres long) in a row along x."""
    m = Mesh()
    part, length = section
    for k in range(count):
        merge(m, part, WHITE, (length * (k - (count - 1) / 2), 0.0, 0.0))
    return m


def light_pine(snow=False):
    """A pine of two tiers, for the tree lines (seen from afar: few faces)."""
    m = Mesh()
    merge(m, post(0.2, 0.12, 1.3, 4), BARK)
    for y, r, h in ((1.0, 1.7, 2.6), (2.5, 1.2, 2.3)):
        part = Mesh()
        lathe(part, [(0.0, 0.0), (r, 0.0), (0.0, h)], 6, flat=True)
        merge(m, part, SNOW if snow and y > 2 else LEAF_DARK, (0.0, y, 0.0), yaw=20 * y)
    return m


def light_oak(seed):
    """A broad-leaved tree of two clumps, for the tree lines (seen from afar: few faces)."""
    m = Mesh()
    merge(m, post(0.26, 0.18, 2.4, 4), BARK)
    for (x, y, z), r, s in (((0.0, 3.3, 0.0), 1.8, seed), ((0.8, 4.2, 0.3), 1.3, seed + 6)):
        part = Mesh()
        lumpy_sphere(part, r, s, 0.1, levels=0, flat=True)
        merge(m, part, LEAF if s % 2 else LEAF_LIGHT, (x, y, z))
    return m


def treeline(kinds, seed, count=12):
    """`count` trees in a loose row 3.4 m apart (about 40 m for twelve) along x: an edge of
    woods. `kinds` picks them in turn ("pine", "snow", "oak")."""
    m = Mesh()
    state = seed
    for k in range(count):
        state = (state * 1103515245 + 12345) % 2 ** 31
        jx, jz, size = (state % 100) / 50 - 1, ((state // 100) % 100) / 33 - 1.5, 0.8 + ((state // 10000) % 100) / 200
        kind = kinds[k % len(kinds)]
        tree = light_pine(kind == "snow") if kind in ("pine", "snow") else light_oak(5 + k)
        merge(m, tree, WHITE, (3.4 * (k - (count - 1) / 2) + jx, 0.0, jz), (size, size, size), yaw=47 * k)
    return m


def ridge():
    """A rocky ridge about 40 m along x and 8 m high: two runs of five crags of few faces (an
    edge, seen from afar)."""
    m = Mesh()
    crags = (((-7.5, 2.0, 0.5), (6.0, 5.0, 5.0), 5), ((-2.5, 3.2, -0.4), (6.5, 8.0, 6.0), 19),
             ((3.0, 2.6, 0.3), (6.0, 6.5, 5.5), 27), ((7.8, 1.6, -0.2), (5.0, 4.0, 4.5), 33),
             ((0.5, 1.2, 2.6), (4.0, 3.0, 3.0), 45))
    for shift, flip in ((-10.0, 1), (10.0, -1)):
        for (x, y, z), sc, seed in crags:
            seed += flip < 0
            crag = Mesh()
            lumpy_sphere(crag, 0.5, seed, 0.22, levels=0, flat=True)
            merge(m, crag, STONE if seed % 2 else STONE_DARK, (x + shift, y, z * flip), sc)
    return m


def fence():
    """A wooden fence 4 m long along x: three posts and two rails."""
    m = Mesh()
    for x in (-2.0, 0.0, 2.0):
        merge(m, block((0.14, 1.3, 0.14)), WOOD_DARK, (x, 0.65, 0.0))
    for y in (0.5, 1.05):
        merge(m, block((4.2, 0.14, 0.05)), WOOD, (0.0, y, 0.08))
    return m


def stone_wall():
    """A dry-stone wall 4 m long along x, 1.1 m high, of two courses of rounded stones."""
    m = Mesh()
    xs = [-1.6, -0.8, 0.0, 0.8, 1.6]
    for k, x in enumerate(xs):
        merge(m, block((0.78, 0.55, 0.6)), STONE if k % 2 else STONE_DARK, (x, 0.28, 0.0), yaw=4 * (k % 3 - 1))
    for k, x in enumerate(xs[:-1]):
        merge(m, block((0.76, 0.5, 0.55)), STONE_DARK if k % 2 else STONE, (x + 0.4, 0.8, 0.0), yaw=5 * (k % 2))
    return m


def sandbags():
    """A wall of sandbags 3 m long along x, three courses high."""
    m = Mesh()
    for row in range(3):
        shift = 0.25 * (row % 2)
        for k in range(5 - (row % 2)):
            merge(m, block((0.56, 0.24, 0.4)), (0.64, 0.58, 0.42) if (k + row) % 2 else (0.58, 0.52, 0.38),
                  (-1.2 + shift + 0.6 * k, 0.14 + 0.25 * row, 0.0))
    return m


def sign():
    """A road sign: a post 2.6 m high and a yellow board with a dark chevron, facing +z."""
    m = Mesh()
    merge(m, post(0.05, 0.05, 2.6, 6), STEEL_GREY)
    merge(m, block((1.3, 0.75, 0.05)), (0.92, 0.78, 0.25), (0.0, 2.2, 0.04))
    chevron = Mesh()
    prism(chevron, [(0.0, -0.2), (0.12, -0.2), (0.3, 0.0), (0.12, 0.2)], -0.01, 0.01)
    merge(m, chevron, (0.15, 0.15, 0.15), (0.0, 2.2, 0.075), yaw=90, tilt=90)
    return m


def crate():
    """A wooden crate 1.2 m a side: planked, with a dark frame on its edges."""
    m = Mesh()
    merge(m, block((1.1, 1.1, 1.1)), WOOD, (0.0, 0.6, 0.0))
    for x in (-0.55, 0.55):
        for z in (-0.55, 0.55):
            merge(m, block((0.12, 1.2, 0.12)), WOOD_DARK, (x, 0.6, z))
    for y in (0.06, 1.14):
        for z in (-0.55, 0.55):
            merge(m, block((1.2, 0.12, 0.12)), WOOD_DARK, (0.0, y, z))
        for x in (-0.55, 0.55):
            merge(m, block((0.12, 0.12, 1.2)), WOOD_DARK, (x, y, 0.0))
    return m


def lamp_post():
    """A street lamp 5.5 m high: a tapering pole, an arm towards +x and a lamp head lit below."""
    m = Mesh()
    merge(m, post(0.14, 0.14, 0.5, 8), (0.3, 0.31, 0.33))
    merge(m, post(0.1, 0.06, 5.4, 8, flat=False), (0.36, 0.37, 0.4))
    merge(m, block((1.4, 0.08, 0.08)), (0.36, 0.37, 0.4), (0.65, 5.3, 0.0))
    merge(m, block((0.6, 0.18, 0.32), 0.05), (0.3, 0.31, 0.33), (1.3, 5.22, 0.0))
    pane(m, (1.3, 5.12, 0.0), (0.27, 0.0, 0.0), (0.0, 0.0, 0.14), (1.0, 0.96, 0.75))
    return m


def hay_bale():
    """A round bale of hay 1.5 m across, lying along x."""
    m = Mesh()
    part = Mesh()
    lathe(part, [(0.0, -0.6), (0.68, -0.6), (0.75, -0.5), (0.75, 0.5), (0.68, 0.6), (0.0, 0.6)], 12)
    merge(m, part, (0.86, 0.74, 0.42), (0.0, 0.75, 0.0), yaw=90, tilt=90)
    return m


def water_tower():
    """A water tank on four legs, 9 m high."""
    m = Mesh()
    for x in (-1.4, 1.4):
        for z in (-1.4, 1.4):
            merge(m, post(0.12, 0.12, 6.0, 6), (0.42, 0.36, 0.3), (x, 0.0, z))
    tank = Mesh()
    lathe(tank, [(0.0, 0.0), (2.2, 0.0), (2.2, 2.4), (1.0, 3.1), (0.0, 3.2)], 12)
    merge(m, tank, (0.6, 0.5, 0.4), (0.0, 6.0, 0.0))
    return m


def stones():
    """Three rocks lying together, the largest about 1.6 m across."""
    m = Mesh()
    for (x, z), size, seed in (((0.0, 0.0), 1.6, 31), ((1.1, 0.5), 0.9, 37), ((-0.8, 0.7), 0.7, 41)):
        merge(m, blob(0.5, seed, 0.2, 0.7), STONE if seed != 37 else STONE_DARK, (x, size * 0.3, z),
              (size, size, size))
    return m


def drums():
    """Two steel drums standing and one lying beside them."""
    m = Mesh()
    drum = Mesh()
    lathe(drum, [(0.0, -0.5), (0.48, -0.5), (0.5, -0.2), (0.48, 0.2), (0.48, 0.5), (0.0, 0.47)], 8)
    for (x, z), color in (((0.0, 0.0), (0.3, 0.42, 0.6)), ((0.7, 0.35), (0.65, 0.22, 0.18))):
        merge(m, drum, color, (x, 0.45, z), (0.6, 0.9, 0.6))
    merge(m, drum, (0.35, 0.45, 0.3), (-0.5, 0.3, 0.7), (0.6, 0.9, 0.6), yaw=70, tilt=90)
    return m


def walls():
    """A house's walls in the unit box's space: dark window panes on every side and a door at
    the front (+z), darkening the material's colour."""
    m = Mesh()
    merge(m, block((1.0, 1.0, 1.0)), WHITE)
    for x in (-0.27, 0.27):
        for s in (1, -1):
            pane(m, (x, 0.12, s * 0.502), (0.1 * s, 0.0, 0.0), (0.0, 0.13, 0.0), PANE)
    for z in (-0.22, 0.22):
        for s in (1, -1):
            pane(m, (s * 0.502, 0.12, z), (0.0, 0.0, -0.1 * s), (0.0, 0.13, 0.0), PANE)
    pane(m, (0.0, -0.22, 0.503), (0.08, 0.0, 0.0), (0.0, 0.28, 0.0), WOOD_DARK)
    return m


def hedgehog():
    """An anti-tank hedgehog of three crossed steel beams 1.6 m long, its middle 0.6 m up."""
    m = Mesh()
    beam = block((0.14, 1.6, 0.14))
    for yaw, tilt in ((0.0, 50.0), (0.0, -50.0), (90.0, 50.0)):
        merge(m, beam, WHITE, (0.0, 0.6, 0.0), yaw=yaw, tilt=tilt)
    return m


def sails():
    """A windmill's four sails in one, 14 m across in its x-z plane, each a lattice board."""
    m = Mesh()
    for k in range(4):
        board = block((0.5, 0.1, 7.0))
        merge(m, board, WHITE, (0.0, 0.0, 0.0), yaw=45 * k)
    return m


def flippers():
    """A turtle's four flippers in one (its template's places), flat and rounded at the tips."""
    m = Mesh()
    for x, z, yaw in ((-0.55, 0.3, -30), (0.55, 0.3, 30), (-0.45, -0.4, 30), (0.45, -0.4, -30)):
        merge(m, block((0.7, 0.08, 0.3), 0.035), WHITE, (x, 0.12, z), yaw=yaw)
    return m


def star():
    """A five-pointed star in the unit box's space (1 across in x and y, 1 deep in z), its faces
    looking along z."""
    m = Mesh()
    rim = [(0.5 * (1 if k % 2 == 0 else 0.42) * math.sin(math.pi * k / 5),
            0.5 * (1 if k % 2 == 0 else 0.42) * math.cos(math.pi * k / 5)) for k in range(10)]
    for s in (1, -1):
        for k in range(10):
            a, b = rim[k], rim[(k + 1) % 10]
            tri = [(0.0, 0.0, 0.5 * s), (a[0], a[1], 0.5 * s), (b[0], b[1], 0.5 * s)]
            m.polygon(tri if s < 0 else list(reversed(tri)), WHITE, (0.0, 0.0, float(s)))
    for k in range(10):
        (ax, ay), (bx, by) = rim[k], rim[(k + 1) % 10]
        m.polygon([(ax, ay, 0.5), (bx, by, 0.5), (bx, by, -0.5), (ax, ay, -0.5)], WHITE, (ay - by, bx - ax, 0.0))
    return m


def bus_windows():
    """The garage bus's ten side windows in one, in its body's space (metres): five a side,
    0.75 x 0.7, 2.4 m up, from 3.3 m behind the body's middle."""
    m = Mesh()
    for s in (1, -1):
        for k in range(5):
            pane(m, (s * 1.262, 2.4, -3.3 + 0.95 * k), (0.0, 0.0, -0.375 * s), (0.0, 0.35, 0.0), WHITE)
    return m


def road_slab():
    """A piece of road in the unit box's space, scaled to width x thickness x length: darker
    verges at its sides and two darker wheel tracks between them."""
    m = Mesh()
    xs = (-0.5, -0.46, -0.26, -0.15, 0.15, 0.26, 0.46, 0.5)
    shade = {0: (0.78, 0.76, 0.72), 1: WHITE, 2: (0.92, 0.91, 0.9), 3: WHITE, 4: (0.92, 0.91, 0.9), 5: WHITE,
             6: (0.78, 0.76, 0.72)}
    for k in range(len(xs) - 1):
        x0, x1 = xs[k], xs[k + 1]
        m.polygon([(x0, 0.5, -0.5), (x0, 0.5, 0.5), (x1, 0.5, 0.5), (x1, 0.5, -0.5)], shade[k], (0.0, 1.0, 0.0))
    sides = block((1.0, 1.0, 1.0))
    # The box's faces but its top: the strip's edges and ends, and its underside.
    sides.faces = [f for k, f in enumerate(sides.faces) if k != 2]
    merge(m, sides, (0.72, 0.7, 0.66))
    return m


MESHES = {
    "car_body": ("small car body", car_body),
    "car_cabin": ("small car cabin", car_cabin),
    "car_glass": ("small car windows", car_glass),
    "truck_cab": ("truck cab", truck_cab),
    "truck_glass": ("truck cab windows", truck_glass),
    "truck_bonnet": ("truck bonnet", truck_bonnet),
    "truck_chassis": ("truck chassis rails", lambda: plain_box((2.1, 0.35, 6.6), 0.06, 1)),
    "truck_bed_side": ("cargo bed side of planks", lambda: planked((0.06, 0.6, 4.3), 0.02, 1, 3)),
    "truck_tailgate": ("cargo bed tailgate of planks", lambda: planked((2.4, 0.6, 0.06), 0.02, 1, 3)),
    "truck_tarp": ("canvas over the cargo bed", tarp),
    "dump_bed": ("tipper body", dump_bed),
    "tyre": ("tyre", tyre),
    "rim": ("rim", rim),
    "wheel": ("tyre and rim in one", wheel),
    "cone": ("traffic cone", cone),
    "cone_band": ("traffic cone band", cone_band),
    "barrel": ("drum", barrel),
    "rock": ("rock", lambda: rock(3)),
    "boulder": ("boulder", lambda: rock(11)),
    "crown": ("tree crown", crown),
    "trunk": ("tree trunk", trunk),
    "roof": ("gabled roof", roof),
    "barrier": ("road barrier", barrier),
    "walls": ("house walls with windows and a door", walls),
    "road_slab": ("piece of road with verges and wheel tracks", road_slab),
    "pine": ("pine tree", pine),
    "pine_snow": ("pine tree under snow", lambda: pine(snow=True)),
    "oak": ("broad-leaved tree", oak),
    "birch": ("birch tree", birch),
    "bush": ("bush", bush),
    "palm_tree": ("palm tree", palm_tree),
    "cactus": ("cactus", cactus),
    "cliff": ("crag of rocks", cliff),
    "cottage": ("cottage", cottage),
    "barn": ("barn", barn),
    "tent": ("army tent", tent),
    "hut": ("round-roofed steel hut", hut),
    "warehouse": ("warehouse", warehouse),
    "shop": ("town shop", shop),
    "container": ("freight container", container),
    "container_stack": ("stacked freight containers", container_stack),
    "treeline": ("row of pines and broad-leaved trees", lambda: treeline(("pine", "oak", "pine"), 3)),
    "treeline_broadleaf": ("row of broad-leaved trees", lambda: treeline(("oak",), 7)),
    "treeline_pine": ("row of pines", lambda: treeline(("pine",), 11)),
    "treeline_snow": ("row of pines under snow", lambda: treeline(("snow",), 13)),
    "ridge": ("rocky ridge", ridge),
    "fence_run": ("wooden fence of four sections", lambda: fence_run((fence(), 4.0), 4)),
    "stone_wall_run": ("dry-stone wall of four sections", lambda: fence_run((stone_wall(), 4.0), 4)),
    "sandbags_run": ("sandbag wall of four sections", lambda: fence_run((sandbags(), 3.0), 4)),
    "fence": ("wooden fence section", fence),
    "stone_wall": ("dry-stone wall section", stone_wall),
    "sandbags": ("sandbag wall", sandbags),
    "sign": ("road sign", sign),
    "crate": ("wooden crate", crate),
    "lamp_post": ("street lamp", lamp_post),
    "hay_bale": ("round bale of hay", hay_bale),
    "water_tower": ("water tower", water_tower),
    "stones": ("rocks lying together", stones),
    "hedgehog": ("anti-tank hedgehog", hedgehog),
    "sails": ("windmill sails", sails),
    "bus_windows": ("bus side windows", bus_windows),
    "flippers": ("turtle flippers", flippers),
    "star": ("star", star),
    "drums": ("steel drums", drums),
}


def main(argv):
    root = assets_root(argv)
    os.makedirs(f"{root}/meshes", exist_ok=True)
    for name, (title, build) in MESHES.items():
        m = build()
        with open(f"{root}/meshes/{name}.obj", "w", encoding="utf-8") as f:
            f.write(m.text(title))
        print(f"meshes/{name}.obj: {m.triangles()} triangles")
    write_json(f"{root}/materials/vehicle_glass.json", GLASS_MATERIAL)
    write_json(f"{root}/materials/vehicle_wheel.json", WHEEL_MATERIAL)
    write_json(f"{root}/materials/scenery.json", SCENERY_MATERIAL)
    # The terrain's, whose colours its vertices carry (tools/scenelib.py add_terrain).
    write_json(f"{root}/materials/terrain.json", SCENERY_MATERIAL)


if __name__ == "__main__":
    main(sys.argv)
