#!/usr/bin/env python3
"""Writes the generated pictures under assets/textures/ (PNG, RGBA, made here from code).

Only Python's zlib and struct are used, so the output is the same on every machine:
  checker.png      ground: two greys in 8 x 8 squares, 64 x 64
  button.png       a rounded button face with a light rim, 128 x 48
  particle.png     a soft round dot for particles, 32 x 32
  lock.png         a padlock on a dark disc, 64 x 64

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


def lock(x, y):
    d = math.hypot(x - 31.5, y - 31.5)
    if d > 31:
        return 0, 0, 0, 0
    body = 18 <= x <= 45 and 28 <= y <= 50
    shackle = 20 <= y <= 30 and 10 <= abs(math.hypot(x - 31.5, y - 28) - 0) <= 13 and y <= 28
    if body or shackle:
        return 230, 190, 60, 255
    return 30, 30, 36, 230


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "checker.png"), 64, 64, checker)
    png(os.path.join(OUT, "button.png"), 128, 48, button)
    png(os.path.join(OUT, "particle.png"), 32, 32, particle)
    png(os.path.join(OUT, "lock.png"), 64, 64, lock)


if __name__ == "__main__":
    main()
