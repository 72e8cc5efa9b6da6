#!/usr/bin/env python3
"""Writes the main menu's and the loading screen's pictures under assets/textures/menu/
(PNG, RGBA, made here from code with Python's zlib and struct only, so the output is the
same on every machine):
  title.png       the title artwork: the name and subtitle over a truck on a road, 256 x 128
  play.png        Play: a green button with a white triangle, 128 x 64
  more.png        more games: a blue button with four squares, 128 x 64
  rate.png        rate: an amber button with a star, 128 x 64
  music_on.png    music on: a green button with a note, 128 x 64
  music_off.png   music off: a grey button with a struck-out note, 128 x 64
  sound_on.png    sound on: a green button with a speaker, 128 x 64
  sound_off.png   sound off: a grey button with a silent speaker, 128 x 64
  loading.png     the loading artwork: dark sand with a progress bar, 128 x 72

Run from the repository root: tools/gen_menu_textures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "menu")


def inside_rounded(x, y, w, h, r):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def in_star(x, y, cx, cy, r):
    ang = math.atan2(y - cy, x - cx)
    d = math.hypot(x - cx, y - cy)
    k = (math.cos(5 * (ang + math.pi / 2)) + 1) / 2  # 1 at the five points
    return d <= r * (0.45 + 0.55 * k)


def in_note(x, y, cx, cy):
    head = ((x - cx) / 9.0) ** 2 + ((y - cy) / 6.5) ** 2 <= 1
    stem = cx + 6 <= x <= cx + 9 and cy - 28 <= y <= cy
    flag = cx + 9 <= x <= cx + 18 and cy - 28 <= y <= cy - 28 + 6 + (x - cx - 9) * 0.6
    return head or stem or flag


def in_speaker(x, y, cx, cy, waves):
    box = cx - 16 <= x <= cx - 6 and cy - 7 <= y <= cy + 7
    cone = cx - 6 <= x <= cx + 6 and abs(y - cy) <= 7 + (x - cx + 6) * 1.1
    arcs = False
    for r in waves:
        d = math.hypot(x - (cx + 6), y - cy)
        if abs(d - r) < 2.2 and x > cx + 8 and abs(y - cy) < r * 0.8:
            arcs = True
    return box or cone or arcs


def button(face, symbol):
    w, h = 128, 64

    def pixel(x, y):
        if not inside_rounded(x, y, w, h, 14):
            return (0, 0, 0, 0)
        rim = not inside_rounded(x - 3, y - 3, w - 6, h - 6, 11) or x < 3 or y < 3
        shade = 1.0 - 0.35 * y / h
        if symbol(x, y):
            return (255, 255, 255, 255)
        r, g, b = face
        if rim:
            return (min(255, r + 60), min(255, g + 60), min(255, b + 60), 255)
        return (int(r * shade), int(g * shade), int(b * shade), 255)
    return w, h, pixel


# 5 x 7 capitals for the title, rows top to bottom.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def in_text(x, y, text, cx, top, cell):
    """Whether pixel (x, y) is on `text` in GLYPHS, centred on cx, `cell` pixels per dot."""
    width = (6 * len(text) - 1) * cell
    col, row = (x - (cx - width / 2)) / cell, (y - top) / cell
    if col < 0 or row < 0 or row >= 7:
        return False
    i, dot = int(col) // 6, int(col) % 6
    return i < len(text) and dot < 5 and GLYPHS[text[i]][int(row)][dot] == "1"


def title(x, y):
    """The game's name over its subtitle on an olive sky, a truck on the road below."""
    w, h = 256, 128
    if not inside_rounded(x, y, w, h, 16):
        return (0, 0, 0, 0)
    if y > 104:  # road
        return (70, 70, 70, 255) if not (y in (115, 116) and (x // 12) % 2 == 0) else (230, 210, 60, 255)
    if in_text(x, y, "CONVOY", w / 2, 13, 5):
        return (250, 238, 190, 255)
    if in_text(x - 1, y - 1, "CONVOY", w / 2, 13, 5):
        return (40, 44, 22, 255)  # drop shadow
    if in_text(x, y, "ARMY TRANSPORT", w / 2, 53, 2):
        return (230, 205, 90, 255)
    # truck: cab and box with three wheels, on the road
    box = 70 <= x <= 150 and 70 <= y <= 98
    cab = 150 < x <= 180 and 80 <= y <= 98
    window = 160 <= x <= 176 and 83 <= y <= 91
    wheels = any((x - cx) ** 2 + (y - 101) ** 2 <= 49 for cx in (90, 135, 168))
    if wheels:
        return (20, 20, 20, 255)
    if window:
        return (170, 210, 230, 255)
    if box or cab:
        return (85, 100, 45, 255) if (x // 10 + y // 10) % 3 else (70, 84, 38, 255)
    g = int(150 - 40 * y / 104)
    return (int(g * 0.9), g, int(g * 0.55), 255)


def loading(x, y):
    w, h = 128, 72
    bar = 14 <= x < w - 14 and 54 <= y < 60
    if bar:
        return (240, 200, 60, 255) if x < w * 0.65 else (60, 55, 40, 255)
    dunes = y > 36 + 6 * math.sin(x / 11.0)
    return (150, 120, 70, 255) if dunes else (40, 44, 52, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "title.png"), 256, 128, title)
    pics = {
        "play.png": button((40, 150, 60), lambda x, y: in_triangle(x, y, (52, 16), (52, 48), (82, 32))),
        "more.png": button((40, 90, 170), lambda x, y: any(
            sx <= x < sx + 12 and sy <= y < sy + 12 for sx in (48, 66) for sy in (14, 32))),
        "rate.png": button((200, 140, 30), lambda x, y: in_star(x, y, 64, 33, 19)),
        "music_on.png": button((40, 150, 60), lambda x, y: in_note(x, y, 58, 44)),
        "music_off.png": button((110, 110, 110), lambda x, y: in_note(x, y, 58, 44) or abs((x - 64) - (y - 32) * 1.6) < 2.5
                                and abs(y - 32) < 22),
    }
    pics["sound_on.png"] = button((40, 150, 60), lambda x, y: in_speaker(x, y, 60, 32, (10, 17)))
    pics["sound_off.png"] = button((110, 110, 110), lambda x, y: in_speaker(x, y, 60, 32, ()) or (
        abs(abs(x - 78) - abs(y - 32)) < 2.2 and abs(y - 32) < 9))
    for name, (w, h, pixel) in pics.items():
        png(os.path.join(OUT, name), w, h, pixel)
    png(os.path.join(OUT, "loading.png"), 128, 72, loading)


if __name__ == "__main__":
    main()
