#!/usr/bin/env python3
"""Writes the vehicle pictures under assets/textures/ (PNG, RGBA, made here from code).

  army_speedometer_dial.png     the trucks' dial: a dark disc with a light rim, ticks and the
                                numbers 0 ... 90 (km/h), 256 x 256
  car_speedometer_dial.png      the car's dial, the same with 0 ... 120, 256 x 256
  army_speedometer_dial_mph.png the trucks' dial in miles per hour (0 ... 50 on the same scale)
  car_speedometer_dial_mph.png  the car's dial in miles per hour (0 ... 70 on the same scale)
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
DIAL_SIZE = 256


# Digits 0-9 as 3 x 5 bitmaps, rows top to bottom.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]
DIGIT_SCALE = 3  # pixels per bitmap cell


def numeral_at(x, y, cx, cy, number):
    """Whether pixel (x, y) lies on `number` written centred at (cx, cy)."""
    text = str(number)
    w = (4 * len(text) - 1) * DIGIT_SCALE
    h = 5 * DIGIT_SCALE
    col = (x - (cx - w / 2)) / DIGIT_SCALE
    row = (y - (cy - h / 2)) / DIGIT_SCALE
    if col < 0 or row < 0 or row >= 5:
        return False
    i, cell = int(col) // 4, int(col) % 4
    if i >= len(text) or cell == 3:
        return False
    return DIGITS[int(text[i])][int(row) * 3 + cell] == "1"


KMH_PER_MPH = 1.609344


def make_dial(top_speed, step, unit=1.0):
    """A dark round dial with a light rim, a tick every `step` units (km/h, or with `unit` =
    KMH_PER_MPH miles per hour) and its number, the scale running clockwise from the left (0,
    the pointer at -90 degrees) to straight down (top_speed km/h, +180 degrees), as the
    speedometer turns its pointer."""
    marks = [(s, -90 + 270 * s * unit / top_speed) for s in range(0, int(top_speed / unit) + 1, step)]
    half_step = 135 * step * unit / top_speed
    c = (DIAL_SIZE - 1) / 2
    labels = [(s, c + 0.62 * c * math.sin(math.radians(a)), c - 0.62 * c * math.cos(math.radians(a))) for s, a in marks]

    def dial(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy) / c
        if r > 1:
            return (0, 0, 0, 0)
        if r > 0.93:
            return (200, 200, 190, 255)
        angle = math.degrees(math.atan2(dx, -dy))  # 0 at the top, clockwise
        for _, a in marks:
            d = (angle - a + 180) % 360 - 180
            if 0.8 < r < 0.92 and abs(d) < 2.2:
                return (235, 235, 225, 255)
            half = (angle - a - half_step + 180) % 360 - 180
            if 0.85 < r < 0.92 and abs(half) < 1.2 and a + half_step <= 180:
                return (170, 170, 160, 255)
        for s, lx, ly in labels:
            if abs(x - lx) < 6 * len(str(s)) + 1 and abs(y - ly) < 10 and numeral_at(x, y, lx, ly, s):
                return (235, 235, 225, 255)
        return (28, 32, 26, 235)

    return dial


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
    png(os.path.join(OUT, "army_speedometer_dial.png"), DIAL_SIZE, DIAL_SIZE, make_dial(90, 10))
    png(os.path.join(OUT, "car_speedometer_dial.png"), DIAL_SIZE, DIAL_SIZE, make_dial(120, 20))
    png(os.path.join(OUT, "army_speedometer_dial_mph.png"), DIAL_SIZE, DIAL_SIZE, make_dial(90, 10, KMH_PER_MPH))
    png(os.path.join(OUT, "car_speedometer_dial_mph.png"), DIAL_SIZE, DIAL_SIZE, make_dial(120, 10, KMH_PER_MPH))
    png(os.path.join(OUT, "army_speedometer_pointer.png"), SIZE, SIZE, pointer)
