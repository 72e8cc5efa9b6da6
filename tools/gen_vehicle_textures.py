#!/usr/bin/env python3
"""Writes the vehicle pictures under assets/textures/ (PNG, RGBA, made here from code).

  army_speedometer_dial.png     a dark round dial with a light rim and tick marks, 128 x 128
  army_speedometer_pointer.png  a red needle from the centre towards the top, 128 x 128

The pointer is drawn over the dial in the same rectangle and turned about its centre, so
the needle at rest points straight up and the speedometer's angles turn it from there.

Run from the repository root: tools/gen_vehicle_textures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")
SIZE = 128


def dial(x, y):
    c = (SIZE - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy) / c
    if r > 1:
        return (0, 0, 0, 0)
    if r > 0.93:
        return (200, 200, 190, 255)
    angle = math.degrees(math.atan2(dx, -dy)) % 360  # 0 at the top, clockwise
    if 0.78 < r < 0.9 and (angle % 22.5 < 2.5 or angle % 22.5 > 20):
        return (235, 235, 225, 255)
    return (28, 32, 26, 235)


def pointer(x, y):
    c = (SIZE - 1) / 2
    dx, dy = x - c, c - y  # up is positive
    if math.hypot(dx, dy) < 6:
        return (60, 60, 60, 255)
    if 0 <= dy < c * 0.85 and abs(dx) < 2.5 * (1 - dy / (c * 0.9)) + 0.8:
        return (230, 40, 30, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "army_speedometer_dial.png"), SIZE, SIZE, dial)
    png(os.path.join(OUT, "army_speedometer_pointer.png"), SIZE, SIZE, pointer)
