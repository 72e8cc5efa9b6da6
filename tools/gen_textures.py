#!/usr/bin/env python3
"""Writes the generated pictures under assets/textures/ (PNG, RGBA, made here from code).

Only Python's zlib and struct are used, so the output is the same on every machine:
  checker.png      ground: two greys in 8 x 8 squares, 64 x 64
  button.png       a rounded button face with a light rim, 128 x 48
  particle.png     a soft round dot for particles, 32 x 32
  lock.png         a padlock on an opaque dark face of the button's shape, 128 x 48
  hud_arrow.png    the HUD's arrowhead, white with a dark rim, pointing up, 64 x 64 (tinted
                   by the drawing colour: the player on the minimap, the target marker)
  hud_dot.png      the HUD's round dot, white with a dark rim, 32 x 32 (targets, other cars)
  hud/label_band.png, hud/label_band_short.png
                   the backing of a HUD label (the skins' label style, assets/gui/hud_*.json):
                   a dark rounded band across the top of the label's rectangle, where its line
                   of text is, the rest clear, so that labels whose rectangles overlap (the
                   torque over the nitro line) keep one band each; 300 x 100 and 300 x 50

Run from the repository root: tools/gen_textures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def clamp(v):
    return max(0, min(255, int(round(v))))


def checker(x, y):
    v = 150 if ((x // 8) + (y // 8)) % 2 == 0 else 110
    return v, v, v, 255


def rounded_inside(x, y, w, h, r):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) - r


def button(x, y):
    d = rounded_inside(x + 0.5, y + 0.5, 128, 48, 12)
    if d > 0.5:
        return 0, 0, 0, 0
    alpha = clamp(255 * min(1.0, 0.5 - d))
    shade = 70 + 40 * (1 - y / 47)
    if d > -3:
        shade = 200
    return clamp(shade * 0.6), clamp(shade * 0.8), clamp(shade), alpha


def particle(x, y):
    d = math.hypot(x - 15.5, y - 15.5) / 16
    a = clamp(255 * max(0.0, 1 - d) ** 2)
    return 255, 255, 255, a


# The lock covers a level button (drawn 150 x 100 over a 128 x 48 face), so it has the
# button's own rounded shape, and the padlock is drawn in the button's on-screen proportions.
LOCK_W, LOCK_H = 128, 48
LOCK_SX, LOCK_SY = 150 / LOCK_W, 100 / LOCK_H


def lock(x, y):
    d = rounded_inside(x + 0.5, y + 0.5, LOCK_W, LOCK_H, 12)
    if d > 0.5:
        return 0, 0, 0, 0
    alpha = clamp(255 * min(1.0, 0.5 - d))
    if d > -2.5:
        return 120, 120, 128, alpha  # rim
    u, v = (x + 0.5) * LOCK_SX, (y + 0.5) * LOCK_SY  # on-screen pixels of the button
    cx, top = 75, 50  # the shackle's centre, where it meets the body
    body = abs(u - cx) <= 22 and top <= v <= top + 34
    keyhole = (math.hypot(u - cx, v - (top + 14)) <= 4.5) or (abs(u - cx) <= 2 and top + 14 <= v <= top + 24)
    ring = 11 <= math.hypot(u - cx, v - top) <= 17
    shackle = (ring and v <= top) or (11 <= abs(u - cx) <= 17 and top <= v <= top + 4)
    if body and not keyhole:
        return 230, 190, 60, 255
    if shackle:
        return 205, 205, 215, 255
    return 30, 30, 36, 255


# The arrowhead's outline (x, y in pixels of 64 x 64, y down): tip, right wing, notch, left wing.
ARROW = [(32, 3), (58, 59), (32, 45), (6, 59)]


def inside_polygon(x, y, poly):
    inside = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def edge_distance(x, y, poly):
    best = float("inf")
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best


def hud_shape(x, y, inside, rim_distance, rim=3.5):
    """4 x 4 samples per pixel: white inside, a dark rim within `rim` pixels of the edge."""
    white = dark = 0
    for i in range(4):
        for j in range(4):
            u, v = x + (i + 0.5) / 4, y + (j + 0.5) / 4
            if not inside(u, v):
                continue
            if rim_distance(u, v) < rim:
                dark += 1
            else:
                white += 1
    n = white + dark
    if n == 0:
        return 0, 0, 0, 0
    shade = clamp(255 * white / n + 20 * dark / n)
    return shade, shade, shade, clamp(255 * n / 16)


def hud_arrow(x, y):
    return hud_shape(x, y, lambda u, v: inside_polygon(u, v, ARROW), lambda u, v: edge_distance(u, v, ARROW))


def hud_dot(x, y):
    return hud_shape(x, y, lambda u, v: math.hypot(u - 16, v - 16) <= 15, lambda u, v: 15 - math.hypot(u - 16, v - 16),
                     rim=3)
def label_band(band_h):
    def pixel(x, y):
        d = rounded_inside(x + 0.5, y + 0.5, 300, band_h, 8)
        if d > 0.5:
            return 0, 0, 0, 0
        alpha = 0.62 * min(1.0, 0.5 - d)
        if d > -2:
            return 200, 190, 120, clamp(255 * 0.8 * min(1.0, 0.5 - d))  # a thin light rim
        return 16, 20, 16, clamp(255 * alpha)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "checker.png"), 64, 64, checker)
    png(os.path.join(OUT, "button.png"), 128, 48, button)
    png(os.path.join(OUT, "particle.png"), 32, 32, particle)
    png(os.path.join(OUT, "lock.png"), LOCK_W, LOCK_H, lock)
    png(os.path.join(OUT, "hud_arrow.png"), 64, 64, hud_arrow)
    png(os.path.join(OUT, "hud_dot.png"), 32, 32, hud_dot)
    os.makedirs(os.path.join(OUT, "hud"), exist_ok=True)
    png(os.path.join(OUT, "hud", "label_band.png"), 300, 100, label_band(30))
    png(os.path.join(OUT, "hud", "label_band_short.png"), 300, 50, label_band(34))


if __name__ == "__main__":
    main()
