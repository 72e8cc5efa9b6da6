#!/usr/bin/env python3
"""Writes the desktop icon, the army truck of the title artwork (assets/textures/menu/title.png,
tools/gen_menu_textures.py) on a rounded olive badge over a road, at the usual icon-theme sizes:
  dist/icons/hicolor/NxN/apps/convoy.png   for N in 16, 32, 48, 64, 128, 256

The picture is drawn in unit coordinates and sampled 4 x 4 times per pixel, so that every
size has smooth edges; small sizes drop the details that would only blur (the camouflage,
the hub caps, the road's dashes). PNG, RGBA, made with Python's zlib and struct only, so the
output is the same on every machine.

Run from the repository root: tools/make_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons", "hicolor")
SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4

# The title artwork's colours.
OLIVE = (85, 100, 45)
OLIVE_DARK = (70, 84, 38)
WINDOW = (170, 210, 230)
TYRE = (20, 20, 20)
HUB = (120, 120, 110)
ROAD = (70, 70, 70)
DASH = (230, 210, 60)
RIM = (48, 56, 26)

WHEELS = ((0.25, 0.715), (0.47, 0.715), (0.745, 0.715))
WHEEL_R = 0.085


def inside_rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def sky(y):
    # lighter than the title's banner, so that the olive truck stands out at small sizes
    g = 225 - 50 * y / 0.76
    return (g * 0.93, g, g * 0.7)


def in_truck(x, y, grow=0.0):
    box = 0.09 - grow <= x <= 0.6 and 0.33 - grow <= y <= 0.7 + grow
    cab = (0.6 <= x <= 0.88 + grow and 0.46 - grow <= y <= 0.7 + grow
           and not (x > 0.8 and y < 0.46 - grow + (x - 0.8) * 0.8))
    return box or cab


def colour(x, y, size):
    """The colour (r, g, b, a) at a point of the unit square, for an icon of `size` pixels."""
    detailed = size >= 48
    if not inside_rounded(x, y, 0.02, 0.02, 0.98, 0.98, 0.2):
        return (0, 0, 0, 0)
    # a dark rim keeps the badge's outline on light and dark panels alike
    if not inside_rounded(x, y, 0.02 + 0.035, 0.02 + 0.035, 0.98 - 0.035, 0.98 - 0.035, 0.2 - 0.035):
        return RIM + (255,)
    for cx, cy in WHEELS:
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 <= WHEEL_R ** 2:
            if detailed and d2 <= (WHEEL_R * 0.4) ** 2:
                return HUB + (255,)
            return TYRE + (255,)
    window = 0.655 <= x <= 0.79 and 0.5 <= y <= 0.585
    if window:
        return WINDOW + (255,)
    if in_truck(x, y):
        if detailed and (int(x * 14) + int(y * 14)) % 3 == 0:
            return OLIVE_DARK + (255,)
        return OLIVE + (255,)
    if in_truck(x, y, 0.025):
        return RIM + (255,)
    if y > 0.76:
        if detailed and 0.855 <= y <= 0.875 and int(x * 10) % 2 == 0:
            return DASH + (255,)
        return ROAD + (255,)
    return sky(y) + (255,)


def render(size):
    step = 1.0 / (size * SAMPLES)

    def pixel(px, py):
        acc = [0.0, 0.0, 0.0, 0.0]
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                r, g, b, a = colour((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step, size)
                acc[0] += r * a
                acc[1] += g * a
                acc[2] += b * a
                acc[3] += a
        n = SAMPLES * SAMPLES
        if acc[3] == 0:
            return (0, 0, 0, 0)
        return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(acc[3] / n))
    return pixel


def main():
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, "convoy.png"), size, size, render(size))


if __name__ == "__main__":
    main()
