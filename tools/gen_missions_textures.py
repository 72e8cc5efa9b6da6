#!/usr/bin/env python3
"""Writes the pictures of the missions game under assets/textures/ (PNG, RGBA, from code):
  missions_water.png          rippled water, tiling, 64 x 64
  missions_blink_1..3.png     a warning board: a chevron arrow whose three stripes light up in
                              turn, 64 x 32 (the three pictures a flashing sign cycles through)

Run from the repository root: tools/gen_missions_textures.py [--out ASSETS_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png  # noqa: E402
from scenelib import assets_root  # noqa: E402


def clamp(v):
    return max(0, min(255, int(round(v))))


def water(x, y):
    u, v = x / 64 * 2 * math.pi, y / 64 * 2 * math.pi
    w = 0.5 + 0.25 * math.sin(2 * u + math.sin(v)) + 0.25 * math.sin(3 * v + 0.5 * math.cos(2 * u))
    return clamp(40 + 60 * w), clamp(110 + 70 * w), clamp(170 + 70 * w), 255


def chevron(lit):
    """Three chevrons on a dark board; chevron `lit` (0-2) glows, the others are dim."""
    def pixel(x, y):
        if x < 2 or x > 61 or y < 2 or y > 29:
            return 240, 240, 235, 255
        for k in range(3):
            cx = 14 + 16 * k
            if abs((x - cx) - abs(y - 15.5) * 0.7) < 3.2:
                on = k == lit
                return (255, 200, 20, 255) if on else (110, 85, 20, 255)
        return 25, 25, 28, 255
    return pixel


def main(argv):
    out = os.path.join(assets_root(argv), "textures")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "missions_water.png"), 64, 64, water)
    for k in range(3):
        png(os.path.join(out, f"missions_blink_{k + 1}.png"), 64, 32, chevron(k))


if __name__ == "__main__":
    main(sys.argv[1:])
