#!/usr/bin/env python3
"""Writes the missions game: its build (assets/builds/missions.json), the menu scene and the
ten level scenes (assets/scenes/missions/), and the templates they instance, from the level
tables below. Run from anywhere: python3 tools/gen_missions.py [--out ASSETS_DIR].

Three kinds of level, each in a table of its own, driven in order from the vehicle's start:
- road construction (1-3): a planned road of gravel whose asphalt pieces appear as the dump
  truck reaches the marker of each piece; the road's end block (tag "hhh", solid, at the end
  of the last piece) shows once every piece is laid and ends the task when the truck drives
  into it, the HUD counting the markers left until then;
- animal pick-up (4-6): a transporter fetches four sea turtles from a rescue pool ("Pick") and
  takes them to the water's edge ("Finish", switched on once the turtles are aboard), along
  causeways and past quarry pits that fail the level ("fail") from level 5;
- parking (7-10): a car follows a chain of glowing guide cubes to a parking bay ("Finish")
  past cones, barrels and walls ("sad") and over stars ("happy"); a full parking bar shows the
  goal flag ("hmmm") ahead of the bay, and touching it completes the level.

A route is a list of points (x, z) in metres. Props beside a route are placed as (segment,
fraction along it, sideways offset from its middle; positive is to the right when driving).
Every level also gets a root object "Level" whose LevelRoute lists the drive for the autopilot.
"""

import math
import sys

from scenelib import kit_scenery, replays_button, replays_window
from scenelib import (TOP_LINE_Y, centred, write_build, music_duck, ad_manager, CLICK, MORE_GAMES_URL, SKY, Rng, along, bar, beside, bends, bind, button, camera,
                      chase_camera, comp, ground, house, image, instance, mesh, obj, palm, panel, physics,
                      r4, road_pieces, route_bounds, route_distance, scatter, solid, sun, text, tree,
                      trigger, vec, window, zone_clearance,
                      settings_button, settings_window, pause_button, navigation, fail_cause, hud_line, level_clock)

SCENE_DIR = "scenes/missions"
M = "materials/missions_"
GRASS, ASPHALT, GRAVEL, CONCRETE = "materials/army_grass.json", M + "asphalt.json", M + "gravel.json", \
    M + "concrete.json"
ORANGE, YELLOW, WHITE, DARK, STEEL = M + "orange.json", M + "yellow.json", M + "white.json", \
    "materials/army_tyre.json", M + "steel.json"
RED = "materials/red.json"
TRUNK, LEAVES, WALL, ROOF = M + "trunk.json", M + "leaves.json", M + "wall.json", M + "roof.json"
BLINK = ["textures/missions_blink_1.png", "textures/missions_blink_2.png", "textures/missions_blink_3.png"]

# [SECTION] Level tables

ROAD_WIDTH = 10.0

# Road levels: (class, route, tags of the markers in driving order with the road piece each
# shows, the stone routine's marker as (segment, fraction) or None, hazards, cruise speed).
ROAD_TAGS_9 = ["aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "iii", "jjj"]
ROAD_TAGS_12 = ["aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "iii", "jjj", "kkk", "lll", "mmm"]
ROAD_LEVELS = [
    ("road_contruction",
     [(0, 0), (0, 22), (0, 44), (8, 64), (18, 84), (18, 106), (18, 128), (8, 148), (0, 168), (0, 190)],
     ROAD_TAGS_9, (6, 0.4), [(3, 0.5, 9), (6, 0.5, -9)], 9),
    ("smooth_road",
     [(0, 0), (0, 20), (0, 40), (10, 58), (22, 74), (30, 92), (30, 112), (30, 132), (20, 150), (8, 166), (0, 184),
      (0, 204), (0, 224)],
     ROAD_TAGS_12, None, [(2, 0.5, 8), (5, 0.4, -8), (7, 0.6, 8), (10, 0.5, -8), (11, 0.5, 8)], 9),
    ("smooth_road",
     [(0, 0), (0, 30), (12, 58), (30, 80), (52, 96), (76, 104), (100, 104), (124, 110), (144, 126), (158, 148),
      (164, 174), (164, 202), (164, 230)],
     ROAD_TAGS_12, None,
     [(1, 0.5, 7), (2, 0.5, -7), (3, 0.4, 7), (4, 0.6, -7), (5, 0.5, 7), (6, 0.3, -7), (6, 0.7, 7), (7, 0.5, -7),
      (8, 0.5, 7), (9, 0.5, -7), (10, 0.5, 7), (11, 0.4, -7), (12, 0.3, 7)], 10),
]

# Animal levels: (route, index of the pick-up point, sea: (x0, z0, x1, z1) beyond the finish,
# lagoons crossed on causeways: (x0, z0, x1, z1), quarry pits beside the road: (segment,
# fraction, side, width, length), cruise speed). The finish is the last route point.
ANIMAL_LEVELS = [
    ([(0, 0), (0, 35), (0, 70), (18, 100), (18, 140), (18, 165)], 2,
     (-140, 176, 160, 360), [], [], 10),
    ([(0, 0), (0, 40), (0, 75), (-20, 105), (-20, 140), (-20, 200), (-20, 232)], 2,
     (-160, 242, 140, 400), [(-140, 122, 100, 198)], [], 10),
    ([(0, 0), (0, 40), (15, 75), (15, 110), (-5, 145), (-5, 185), (-5, 250), (15, 285), (15, 312)], 3,
     (-150, 322, 170, 480), [(-150, 192, 150, 244)], [(2, 0.5, 13, 14, 22), (4, 0.5, -13, 14, 24),
                                                       (5, 0.5, 13, 14, 22)], 10),
]

# Parking levels: (route from the start through every guide cube to the bay, the last point;
# hazards: (segment, fraction, side, kind), stars: (segment, fraction, side), glowing pads that
# light up: (segment, fraction), top-down camera, cruise speed, parked cars in the bays beside
# the player's, which cost life like any hazard).
PARKING_LEVELS = [
    ([(0, 0), (0, 25), (0, 50), (12, 72), (12, 92)],
     [(2, 0.5, 6, "cone"), (3, 0.5, -6, "barrel"), (4, 0.5, 6, "cone")],
     [(2, 0.3, 0)], [(1, 0.7)], False, 8, False),
    ([(0, 0), (0, 22), (-12, 42), (-12, 62), (4, 82), (4, 100), (4, 116)],
     [(1, 0.5, 5, "cone"), (2, 0.5, -5.5, "barrel"), (3, 0.5, 5.5, "wall"), (4, 0.5, -5.5, "cone"),
      (5, 0.5, 5, "barrel"), (6, 0.4, -5, "cone")],
     [(2, 0.4, 0), (4, 0.5, 0)], [(1, 0.6), (5, 0.4)], False, 8, True),
    ([(0, 0), (0, 20), (14, 38), (14, 58), (0, 76), (0, 94), (0, 110)],
     [(1, 0.5, -5, "cone"), (2, 0.5, 5, "barrel"), (3, 0.3, -5, "wall"), (3, 0.7, 5, "cone"),
      (4, 0.5, -5, "barrel"), (5, 0.5, 5, "wall"), (6, 0.4, -5, "cone")],
     [(1, 0.4, 0), (3, 0.5, 0), (5, 0.4, 0)], [(2, 0.6), (4, 0.6)], True, 7, True),
    ([(0, 0), (0, 20), (16, 36), (16, 56), (0, 74), (-16, 92), (-16, 112), (-4, 130), (-4, 146)],
     [(1, 0.5, 4.5, "wall"), (2, 0.5, -4.5, "cone"), (3, 0.3, 4.5, "barrel"), (3, 0.7, -4.5, "wall"),
      (4, 0.5, 4.5, "cone"), (5, 0.5, -4.5, "barrel"), (6, 0.3, 4.5, "wall"), (6, 0.7, -4.5, "cone"),
      (7, 0.5, 4.5, "barrel"), (8, 0.4, -4.5, "cone")],
     [(2, 0.4, 0), (4, 0.5, 0), (6, 0.5, 0), (7, 0.4, 0)], [(1, 0.6), (3, 0.5), (5, 0.6)], False, 7, True),
]

LEVEL_COUNT = len(ROAD_LEVELS) + len(ANIMAL_LEVELS) + len(PARKING_LEVELS)

ROAD_TEXT = "Build the road: drive over every marker and the road is laid in front of you. " \
            "Once it is all laid, drive into the end block to finish. Mind the barrels!"
ANIMAL_TEXT = "Pick up the sea turtles at the rescue pool and take them to the sea."
ANIMAL_FAIL_TEXT = " Keep out of the water and the quarry pits!"
PARKING_TEXT = "Follow the glowing cubes to the parking bay and park until the bar is full. " \
               "Cones, barrels and walls cost life; stars give it back."


def level_name(n):
    return f"Level{n}"


# [SECTION] Shared level pieces

def scene_start():
    return obj("SceneStart", components=[comp("SceneStart")])


START_PANEL = "/Canvas/StartPanel"


def start_panel(n, objective, name=None):
    """The level's opening panel, below the HUD's top rows (the rally's clocks reach 113 pixels
    down, the progress line 184) and the target marker's arrow over a far target near the
    horizon: the level's number and name, and its objective. The marker keeps off it
    (START_PANEL in navigation's clear_of)."""
    return panel("StartPanel", (0.22, 0.275), (0.78, 0.58), color=(0.08, 0.1, 0.08, 0.85), children=[
        text("Title", (0.5, 0.2), (600, 70), f"Level {n}: {name}" if name else f"Level {n}", 44,
             (0.95, 0.85, 0.35, 1)),
        text("Objective", (0.5, 0.64), (620, 140), objective, 27)])


def level_canvas(n, objective, hud, pause_buttons, complete_buttons, fail_buttons, components=(),
                 complete_components=(), complete_lines=(), name=None, fail_reason="", progress=None):
    """The level's canvas: HUD (with the progress line `progress`, a ProgressCounter's
    (steps, lines, fields), under the nitro labels), start panel (shown 4 s; "Level N: name"),
    pause, complete and fail windows, whose result lines the level's LevelClock writes."""
    last = n == LEVEL_COUNT
    title = "Game Complete!" if last else "Level Complete"
    lines = list(complete_lines) or (["You have finished every level."] if last else [])
    hud = list(hud)
    if progress:
        steps, progress_lines, fields = progress
        hud.append(hud_line("Progress", (0.2055, 0.225), (470, 44), font=24, components=[comp(
            "ProgressCounter", text="/Canvas/HUD/Progress/Text", steps=steps, lines=progress_lines, **fields)]))
    clock = level_clock(["/Canvas/CompleteWindow"], ["/Canvas/FailWindow"], [fail_reason] if fail_reason else (), level=n)
    return obj("Canvas", components=[comp("coroutine", panel="/Canvas/StartPanel"), *components, clock], children=[
        obj("HUD", children=[pause_button(pause_buttons[0]), *hud]),
        start_panel(n, objective, name),
        window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1), [*pause_buttons[1], settings_button()]),
        window("CompleteWindow", title, (0.6, 0.95, 0.5, 1), complete_buttons, lines,
               components=complete_components, result=True),
        window("FailWindow", "Level Failed", (1, 0.4, 0.3, 1), fail_buttons, result=True),
        settings_window(),
    ])


def route_component(waypoints, cruise, stops=(), wait=()):
    fields = {"waypoints": [vec((p[0], 0, p[1])) for p in waypoints], "cruiseSpeed": cruise}
    if stops:
        fields["stopAt"] = list(stops)
        fields["waitFor"] = list(wait)
    return comp("LevelRoute", **fields)


def sign(name, point, yaw, board_material, height=3.2, blink=False):
    """A board on a post; with `blink` its board flashes through three pictures."""
    board = obj("Board", (0, height, 0), scale=[2.2, 1.4, 0.08],
                components=[comp("MeshRenderer", mesh="primitive:box", materials=[board_material]),
                            *([comp("blink", a=BLINK[0], b=BLINK[1], c=BLINK[2])] if blink else [])])
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Post", (0, height / 2, 0.1), (0.15, height, 0.15), STEEL), board])


HAZARD_REASONS = {"cone": "You hit a traffic cone.", "barrel": "You hit a barrel.", "wall": "You hit a barrier."}


def hazard(name, point, yaw, kind, reason_prefix=""):
    """Something solid tagged "sad" beside the road; a fail that follows a hit names it."""
    if kind == "cone":
        o = solid(name, (point[0], 0, point[1]), (0.8, 1.0, 0.8), ORANGE, "sad", shape="cone", children=[
            mesh("Band", (0, 0.5, 0), (0.8, 1.0, 0.8), WHITE, "cone_band")])
    elif kind == "barrel":
        o = solid(name, (point[0], 0, point[1]), (1.0, 1.3, 1.0), RED, "sad", shape="barrel", children=[
            mesh("Ring", (0, 0.9, 0), (1.02, 0.05, 1.02), YELLOW, "cylinder")])
    else:
        o = solid(name, (point[0], 0, point[1]), (3.5, 1.1, 0.6), CONCRETE, "sad", (0, yaw, 0), shape="barrier",
                  children=[mesh("Stripe", (0, 0.8, 0), (3.52, 0.2, 0.5), RED)])
    o["components"].append(fail_cause(reason_prefix + HAZARD_REASONS.get(kind, HAZARD_REASONS["wall"])))
    return o


def barrier_gate(name, point, yaw, swing="AnimatioScript"):
    """A boom gate beside the road: the arm swings up and down about its pivot."""
    arm = obj("Arm", (0.3, 1.1, 0), components=[comp(swing)], children=[
        mesh("Pole", (2.2, 0, 0), (4.4, 0.14, 0.14), WHITE), mesh("Tip", (4.2, 0, 0), (0.3, 0.16, 0.16), RED)])
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Base", (0, 0.6, 0), (0.5, 1.2, 0.5), YELLOW), arm])


def crane(name, point, yaw):
    """A tower crane: its jib luffs (AnimatioScript22) and its cab turns slowly (Rotate)."""
    jib = obj("Jib", (0, 0, 0), components=[comp("AnimatioScript22")], children=[
        mesh("Boom", (5, 0, 0), (11, 0.5, 0.5), YELLOW), mesh("Counter", (-2.5, -0.3, 0), (1.6, 1.0, 1.0), CONCRETE),
        mesh("Hook", (9.5, -2, 0), (0.1, 4, 0.1), STEEL)])
    top = obj("Top", (0, 12, 0), components=[comp("Rotate", speed=0.3)], children=[
        mesh("Cab", (0, 0.6, 0), (1.4, 1.2, 1.4), ORANGE), obj("JibPivot", (0, 1.3, 0), children=[jib])])
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Mast", (0, 6, 0), (0.8, 12, 0.8), YELLOW), mesh("Foot", (0, 0.3, 0), (3, 0.6, 3), CONCRETE), top])


def mixer(name, point, yaw):
    """A parked concrete mixer whose drum turns (WheelMove)."""
    drum = obj("Drum", (0, 2.0, -1.0), (0, 90, 0), components=[comp("WheelMove")], children=[
        mesh("Shell", (0, 0, 0), (1.8, 1.6, 1.8), M + "drum.json", "cylinder", (0, 0, 90)),
        mesh("Blade", (0, 0.85, 0), (3.0, 0.1, 0.3), STEEL)])
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Chassis", (0, 0.7, 0), (2.2, 0.4, 6.2), DARK), mesh("Cab", (0, 1.5, 2.3), (2.2, 1.6, 1.6), WHITE),
        drum, *[mesh(f"Wheel{i}", (x, 0.5, z), (1.0, 0.3, 1.0), DARK, "cylinder", (0, 0, 90))
                for i, (x, z) in enumerate(((-1.1, 2.2), (1.1, 2.2), (-1.1, -1.8), (1.1, -1.8)), 1)]])


def windmill(name, point, yaw, speed=2.0, cls="Rotate"):
    """A windmill: the rotor's own y axis points along the wind, so turning about it spins the
    sails."""
    sails = [mesh("Sails", (0, 0, 0), (1, 1, 1), WHITE, "sails")]
    rotor = obj("Rotor", (0, 10, -0.8), (90, 0, 0), components=[comp(cls, speed=speed)], children=sails)
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=[
        mesh("Tower", (0, 5, 0), (1.2, 5, 1.2), WHITE, "cylinder"), mesh("Head", (0, 10, 0), (1.2, 1.2, 1.8), RED),
        rotor])


def vehicle_camera_distance(template):
    return (11, 4.5) if template != "small_car" else (7.5, 3)


def vehicle(template, start_yaw, components, children=(), overrides=None, y=0.6):
    o = instance(template, "Vehicle", (0, y, -8), (0, start_yaw, 0),
                 components=[*components, comp("Autopilot"), comp("VehicleReset")])
    if children:
        o["children"] = list(children)
    if overrides:
        o["overrides"] = overrides
    return o


def scenery(n, route, count, keep=lambda p: True, clearance=16, margin=70, palms=False, setting="town"):
    """Trees and a few houses around a level, and the scenery kit of its `setting` (its edge,
    trees, buildings, fences and signs), clear of its route and of `keep`'s no-go areas."""
    rng = Rng(n)
    points = scatter(rng, count, route_bounds(route, margin),
                     lambda p: route_distance(p, route) >= clearance and keep(p))
    kids = []
    for i, p in enumerate(points, 1):
        if i % 7 == 0:
            kids.append(house(f"House{i}", p, rng.uniform(0, 90), (6, 3.2, 5), WALL, ROOF))
        elif palms:
            kids.append(palm(f"Palm{i}", p, rng.uniform(4.5, 7), TRUNK, LEAVES, rng.uniform(0, 360)))
        else:
            kids.append(tree(f"Tree{i}", p, rng.uniform(4, 7.5), TRUNK, LEAVES, rng.uniform(0, 90)))
    taken = [tuple(k["position"][::2]) for k in kids]
    kids.append(kit_scenery(setting, 40 + n, [route], lambda p: keep(p) and all(math.hypot(p[0] - q[0], p[1] - q[1]) >= 5
                                                                          for q in taken),
                            clearance, margin, count // 2, near=ROAD_WIDTH / 2))
    return obj("Scenery", children=kids)


def check_clear(n, route, what, clearance, minimum):
    if clearance < minimum:
        raise SystemExit(f"level {n}: {what} is {clearance:.1f} m from the route (at least {minimum} m wanted)")


def level_scene(n, title, level, vehicle_obj, canvas, extra=(), ground_material=GRASS, centre=(0, 100),
                background=SKY, template="army_truck", map_range=None):
    distance, height = vehicle_camera_distance(template)
    return {
        "name": f"Missions level {n}: {title} (written by tools/gen_missions.py)",
        "objects": [
            physics(), scene_start(), sun(),
            ground(ground_material, centre, (700, 700)),
            level, vehicle_obj,
            chase_camera("/Vehicle", distance, height, background),
            *extra,
            navigation(map_range, clear_of=[START_PANEL]),
            canvas,
        ],
    }


# [SECTION] Road construction levels

def road_level(n, row):
    cls, route, tags, stone_at, hazards, cruise = row
    pieces = len(route) - 1
    children = [obj("Plan", children=road_pieces(route, ROAD_WIDTH + 2, GRAVEL, "Plan", y=0.004))]
    roads = road_pieces(route, ROAD_WIDTH, ASPHALT, "Road", y=0.012, active=False)
    # The end block, at the end of the last piece: hidden until every piece of the road is laid
    # (ShowWhenAllShown on "Roads"), so that no marker may be left out.
    last_len = math.hypot(route[-1][0] - route[-2][0], route[-1][1] - route[-2][1])
    end_block = solid("EndBlock", (0, -0.012, last_len / 2), (ROAD_WIDTH, 1.4, 1.6), CONCRETE,
                      "hhh", children=[mesh("Stripe", (0, 1.1, 0), (ROAD_WIDTH + 0.02, 0.3, 1.62), ORANGE)])
    end_block["active"] = False
    roads[-1]["children"].append(end_block)
    children.append(obj("Roads", components=[comp(
        "ShowWhenAllShown", pieces=[f"/Level/Roads/Road{i}" for i in range(1, pieces + 1)],
        targets=[f"/Level/Roads/Road{pieces}/EndBlock"])], children=roads))
    markers = []
    for i, tag in enumerate(tags, 1):
        a, b = route[i - 1], route[i]
        p = along(a, b, min(0.25, 3 / math.hypot(b[0] - a[0], b[1] - a[1])))
        yaw = r4(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])))
        markers.append(trigger(f"Marker_{tag}", p, yaw, (ROAD_WIDTH + 2, 4, 3), tag, children=[
            mesh("ConeL", (-ROAD_WIDTH / 2 - 0.6, 0.5, 0), (0.6, 1.0, 0.6), ORANGE, "cone"),
            mesh("ConeR", (ROAD_WIDTH / 2 + 0.6, 0.5, 0), (0.6, 1.0, 0.6), ORANGE, "cone"),
            mesh("Line", (0, 0.03, 0), (ROAD_WIDTH, 0.02, 0.4), WHITE)]))
    if stone_at:
        seg, t = stone_at
        p, yaw = beside(route, seg, t, 0)
        markers.append(trigger("Marker_hhh", p, yaw, (ROAD_WIDTH + 2, 4, 3), "hhh"))
    children.append(obj("Markers", children=markers))
    for k, (seg, t, side) in enumerate(hazards, 1):
        p, yaw = beside(route, seg, t, side)
        check_clear(n, route, f"barrel {k}", route_distance(p, route), 5)
        children.append(hazard(f"Barrel{k}", p, yaw, "barrel" if k % 2 else "cone"))
    # Site huts and gravel heaps along the way.
    for k, seg in enumerate(range(2, pieces + 1, 3), 1):
        p, yaw = beside(route, seg, 0.5, 15 * (-1) ** k)
        children.append(house(f"Hut{k}", p, yaw + 90, (5.5, 2.6, 2.4), M + "container.json", STEEL))
        q, _ = beside(route, seg, 0.8, 13 * (-1) ** (k + 1))
        children.append(mesh(f"Heap{k}", (q[0], 0, q[1]), (5, 2.4, 4), GRAVEL, "sphere"))
    children.append(scenery(n, route, 28 + 4 * n, clearance=22, setting="farm"))
    # Scenery: a sign that flashes at the start, the crane, a barrier and a mixer truck.
    p, yaw = beside(route, 1, 0.1, -8)
    children.append(sign("WorkSign", p, yaw + 180, M + "blink.json", blink=True))
    p, yaw = beside(route, 2, 0.5, -18)
    children.append(crane("Crane", p, yaw))
    p, yaw = beside(route, 1, 0.0, 7)
    children.append(barrier_gate("Gate", p, yaw - 90))
    p, yaw = beside(route, min(4, pieces), 0.5, 16)
    children.append(mixer("Mixer", p, yaw + 20))
    stone_p, _ = beside(route, min(8, pieces), 0.4, -10)
    children.append(obj("Stone", (stone_p[0], 0, stone_p[1]), active=False, children=[
        mesh("Rock", (0, 1.0, 0), (2.6, 2.0, 2.2), CONCRETE, "boulder"),
        mesh("Chip", (1.3, 0.4, 0.8), (0.9, 0.8, 0.9), CONCRETE, "rock")]))
    waypoints = [(0, -8)] + [along(route[i - 1], route[i], 0.5) for i in range(1, len(route))] + [route[-1]]
    level = obj("Level", components=[route_component(waypoints, cruise)], children=children)

    fields = {f"road{i}": f"/Level/Roads/Road{i}" for i in range(1, pieces + 1)}
    road_comp = comp(cls, **({"stone": "/Level/Stone", **fields, "particle": "/Vehicle/Dust"}
                             if cls == "road_contruction" else fields))
    truck = vehicle("missions_dump_truck", 0, [
        road_comp,
        comp("control2", stone="/Level/Stone", taskcom="/Canvas/CompleteWindow"),
        comp("comp_fail", fail="/Canvas/FailWindow", comp="/Canvas/CompleteWindow", paused="/Canvas/PauseWindow"),
    ], [obj("Dust", (0, 0.3, -3.6), active=False, components=[comp(
        "ParticleSystem", playOnAwake=True, loop=True, duration=2, emissionRate=12, startLifetime=1.4, startSpeed=1.2,
        startSize=1.1, spread=40, gravity=[0, 0.5, 0], startColor=[0.3, 0.26, 0.2, 0.35],
        texture="textures/particle.png")])])
    cs = "/Canvas"
    canvas = level_canvas(
        n, ROAD_TEXT,
        [text("Objective", (0.5, TOP_LINE_Y), (900, 50), "Lay the road: drive over every marker", 30)],
        (bind(cs, "CanvesScripts", "pause"),
         [("Resume", "Resume", bind(cs, "CanvesScripts", "resume")),
          ("Restart", "Restart", bind(cs, "CanvesScripts", "Restart")),
          ("Menu", "Menu", bind(cs, "CanvesScripts", "menu"))]),
        [("Next", "Next Level", bind(cs, "CanvesScripts", "next")), ("Menu", "Menu", bind(cs, "CanvesScripts", "menu"))],
        [("Restart", "Restart", bind("/Vehicle", "comp_fail", "restart")),
         ("Menu", "Menu", bind("/Vehicle", "comp_fail", "menu"))],
        components=[comp("CanvesScripts", pause_panel="/Canvas/PauseWindow", pick_click=CLICK)],
        complete_components=[comp("LevelProgress")],
        complete_lines=["The road is open!"], name="Road Works", fail_reason="You crashed.",
        progress=([f"/Level/Roads/Road{pieces}/EndBlock"],
                  ["Road laid {a}/{A}: drive over the markers", "Road laid {a}/{A}: drive into the end block"],
                  {"countA": [f"/Level/Roads/Road{i}" for i in range(1, pieces + 1)]}))
    return level_scene(n, "road construction", level, truck, canvas, centre=(route[-1][0] / 2, 100))


# [SECTION] Animal pick-up levels

def turtle(name, position, yaw=0, active=True, scale=1.0):
    o = instance("missions_turtle", name, position, (0, yaw, 0), scale=[scale, scale, scale])
    if not active:
        o["active"] = False
    return o


def water(name, rect, y=0.03):
    x0, z0, x1, z1 = rect
    return obj(name, ((x0 + x1) / 2, y, (z0 + z1) / 2), scale=[r4((x1 - x0) / 10), 1, r4((z1 - z0) / 10)],
               components=[comp("MeshRenderer", mesh="primitive:plane", materials=[M + "water.json"]),
                           comp("WaterMovement")])


def x_at(route, z):
    """Where the route crosses the line at z (the first segment that does)."""
    for a, b in zip(route, route[1:]):
        if min(a[1], b[1]) <= z <= max(a[1], b[1]) and a[1] != b[1]:
            return a[0] + (b[0] - a[0]) * (z - a[1]) / (b[1] - a[1])
    raise SystemExit(f"the route never crosses z = {z}")


def animal_level(n, row):
    route, pick, sea, lagoons, pits, cruise = row
    children = [obj("Roads", children=road_pieces(route, ROAD_WIDTH, ASPHALT, "Road", y=0.06))]
    pick_pt, finish_pt = route[pick], route[-1]
    pick_yaw = math.degrees(math.atan2(pick_pt[0] - route[pick - 1][0], pick_pt[1] - route[pick - 1][1]))
    fin_yaw = math.degrees(math.atan2(finish_pt[0] - route[-2][0], finish_pt[1] - route[-2][1]))
    # The rescue pool beside the pick-up point, with the turtles waiting in it.
    pool_p, _ = beside(route, pick, 1.0, -11)
    # The waiting turtles carry the first hint: it goes with them when they board.
    pool = obj("PickGroup", (pool_p[0], 0, pool_p[1]), (0, pick_yaw, 0), children=[
        text("Hint", (0.5, TOP_LINE_Y), (900, 50), "Pick up the turtles at the rescue pool", 30), *[
            turtle(f"Waiting{i}", (x, 0.1, z), yaw) for i, (x, z, yaw) in
            enumerate(((-1.2, -1.0, 30), (1.0, -1.4, -20), (-0.8, 1.2, 160), (1.3, 1.0, 200)), 1)]])
    children.append(obj("Pool", (pool_p[0], 0, pool_p[1]), (0, pick_yaw, 0), children=[
        mesh("Rim", (0, 0.15, 0), (7, 0.3, 7), CONCRETE), mesh("Basin", (0, 0.32, 0), (6, 0.04, 6), M + "pool.json")]))
    children.append(pool)
    children.append(trigger("Pick", pick_pt, pick_yaw, (ROAD_WIDTH + 2, 4, 8), "Pick", children=[
        mesh("Line", (0, 0.08, 0), (ROAD_WIDTH, 0.02, 0.4), YELLOW)]))
    p, _ = beside(route, pick, 1.0, 7.5)
    children.append(sign("PickSign", p, pick_yaw + 180, M + "blink.json", blink=True))
    # The drop-off zone at the water's edge: switched on once the turtles are aboard.
    children.append(trigger("Finish", finish_pt, fin_yaw, (ROAD_WIDTH + 2, 4, 8), "Finish", active=False, children=[
        mesh("Flag", (ROAD_WIDTH / 2 + 1, 2.5, 0), (0.15, 5, 0.15), STEEL),
        mesh("Cloth", (ROAD_WIDTH / 2 + 1.8, 4.5, 0), (1.5, 0.9, 0.05), M + "green.json")]))
    # The sea, a beach before it and the turtles let go in it.
    x0, z0, x1, z1 = sea
    children.append(water("Sea", sea))
    children.append(mesh("Beach", ((x0 + x1) / 2, 0.005, z0 - 3), (x1 - x0, 0.02, 8), M + "sand.json"))
    released = obj("Released", (finish_pt[0], 0, z0 + 10), children=[
        turtle(f"Turtle{i}", (x, 0.0, z), yaw, active=False, scale=1.2) for i, (x, z, yaw) in
        enumerate(((-5, 2, 10), (-1.5, 6, -15), (2.5, 3, 20), (6, 8, -5)), 1)])
    children.append(released)
    fails = []
    for k, rect in enumerate(lagoons, 1):
        lx0, lz0, lx1, lz1 = rect
        children.append(water(f"Lagoon{k}", rect))
        # The causeway crosses the lagoon on the road; the water on both sides fails the level.
        mid_x = x_at(route, (lz0 + lz1) / 2)
        children.append(mesh(f"Causeway{k}", (mid_x, 0.03, (lz0 + lz1) / 2), (ROAD_WIDTH + 3, 0.05, lz1 - lz0 + 2),
                             M + "sand.json"))
        half = ROAD_WIDTH / 2 + 2.5
        for side, (a, b) in (("L", (lx0, mid_x - half)), ("R", (mid_x + half, lx1))):
            fails.append(trigger(f"Deep{k}{side}", ((a + b) / 2, (lz0 + lz1) / 2), 0, (b - a, 3, lz1 - lz0), "fail",
                                 components=[fail_cause("You drove into the lagoon.")]))
    for k, (seg, t, side, w, length) in enumerate(pits, 1):
        p, yaw = beside(route, seg, t, side)
        fails.append(trigger(f"Pit{k}", p, yaw, (w, 3, length), "fail", components=[
            fail_cause("You fell into a quarry pit.")], children=[
            mesh("Hole", (0, 0.01, 0), (w, 0.02, length), M + "pit.json"),
            *[mesh(f"Fence{j}", (s * (w / 2 + 0.3), 0.5, 0), (0.1, 1.0, length), YELLOW) for j, s in ((1, -1), (2, 1))]]))
    for f in fails:
        box = f["components"][0]["fields"]["size"]
        check_clear(n, route, f["name"], zone_clearance(route, (f["position"][0], f["position"][2]),
                                                         f["rotation"][1], box[0], box[2]), 5.5)
    if fails:
        children.append(obj("FailZones", children=fails))

    def dry(p, margin=8):
        return all(not (x0 - margin <= p[0] <= x1 + margin and z0 - margin <= p[1] <= z1 + margin)
                   for (x0, z0, x1, z1) in [sea, *lagoons]) and all(
            math.hypot(p[0] - q["position"][0], p[1] - q["position"][2]) > 18 for q in fails)
    children.append(scenery(n, route, 34, lambda p: dry(p) and p[1] < sea[1] - 14, clearance=20, setting="docks"))
    beach = obj("Palms", children=[palm(f"Palm{i}", (x, sea[1] - 8), 5 + (i % 3), TRUNK, LEAVES, 40 * i)
                                    for i, x in enumerate(range(int(finish_pt[0]) - 60, int(finish_pt[0]) + 61, 15))
                                    if abs(x - finish_pt[0]) > 12])
    children.append(beach)
    p, yaw = beside(route, 1, 0.5, -16)
    children.append(windmill("Windmill", p, yaw + 90))
    p, yaw = beside(route, len(route) - 1, 0.3, 14)
    children.append(windmill("Windmill2", p, yaw - 60, 1.5, "rotate"))
    p, yaw = beside(route, 1, 0.0, 7)
    children.append(barrier_gate("Gate", p, yaw - 90))
    # A water wheel at the pool's pump house.
    wheel = obj("WaterWheel", (0, 1.6, 0), components=[comp("WheelMove")], children=[
        mesh(f"Paddle{i}", (0, 0, 0), (0.6, 3.0, 0.3), M + "wood.json", rotation=(45 * i, 0, 0)) for i in range(4)])
    pp, _ = beside(route, pick, 1.0, -17)
    children.append(obj("PumpHouse", (pp[0], 0, pp[1]), (0, pick_yaw, 0), children=[
        mesh("House", (0, 1.5, 2.5), (4, 3, 3), WHITE), wheel]))

    # The drive: every route point and the middle of every segment; it stops at the pick-up
    # point until the turtles are aboard, and for good at the finish.
    points = [(0, -8)]
    for i in range(1, len(route)):
        points.append(along(route[i - 1], route[i], 0.5))
        points.append(route[i])
    level = obj("Level", components=[route_component(points, cruise, [points.index(pick_pt), len(points) - 1],
                                                     ["/Vehicle/Animal1", None])], children=children)

    bed = [(-0.55, -0.3), (0.55, -0.5), (-0.55, -1.9), (0.55, -2.1)]
    animals = [turtle(f"Animal{i}", (x, 1.0, z), 180 + 20 * (i % 2), active=False, scale=0.75)
               for i, (x, z) in enumerate(bed, 1)]
    animals[0]["components"] = [comp("ShowOnEnable", targets=["/Level/Finish", "/Canvas/HUD/SeaHint"])]
    has_fail = bool(fails)
    truck = vehicle("army_truck", 0, [
        comp("Level4to7", seaanimal1="/Vehicle/Animal1", seaanimal2="/Vehicle/Animal2",
             seaanimal3="/Vehicle/Animal3", seaanimal4="/Vehicle/Animal4", pickanimals="/Level/PickGroup"),
        comp("level_1", seaanimal1="/Level/Released/Turtle1", seaanimal2="/Level/Released/Turtle2",
             seaanimal3="/Level/Released/Turtle3", seaanimal4="/Level/Released/Turtle4",
             level_complete="/Canvas/CompleteWindow"),
        comp("compl_fail", fail="/Canvas/FailWindow", complete="/Canvas/CompleteWindow",
             pause_panal="/Canvas/PauseWindow"),
    ], animals, overrides={"Body/CargoBed/Canopy": {"active": False}, "Body/CargoBed/BenchLeft": {"active": False},
                           "Body/CargoBed/BenchRight": {"active": False}})
    cs, v = "/Canvas", "/Vehicle"
    # pauseGame pauses and resumes; its pause mutes the game, so the pause window leaves the
    # level through compl_fail's restart and menu, which turn the sound back up.
    canvas = level_canvas(
        n, ANIMAL_TEXT + (ANIMAL_FAIL_TEXT if has_fail else ""),
        [text("SeaHint", (0.5, TOP_LINE_Y), (900, 50), "Take the turtles to the flag at the sea", 30, active=False)],
        (bind(cs, "pauseGame", "pause"),
         [("Resume", "Resume", bind(cs, "pauseGame", "resume")),
          ("Restart", "Restart", bind(v, "compl_fail", "restart")),
          ("Menu", "Menu", bind(v, "compl_fail", "menu"))]),
        [("Next", "Next Level", bind(v, "compl_fail", "next")), ("Menu", "Menu", bind(v, "compl_fail", "menu"))],
        [("Restart", "Restart", bind(v, "compl_fail", "restart")), ("Menu", "Menu", bind(v, "compl_fail", "menu"))],
        components=[comp("pauseGame", pauseWindow="/Canvas/PauseWindow", ButtonClick=CLICK)],
        complete_components=[comp("LevelProgress")],
        complete_lines=["The turtles are back in the sea!"], name="Turtle Rescue", fail_reason="You left the road.",
        progress=(["/Vehicle/Animal1", "/Level/Released/Turtle1"],
                  ["Drive to the rescue pool and wait there", "Turtles aboard {a}/{A}: take them to the sea",
                   "Turtles in the sea {b}/{B}"],
                  {"countA": [f"/Vehicle/Animal{i}" for i in range(1, 5)],
                   "countB": [f"/Level/Released/Turtle{i}" for i in range(1, 5)]}))
    return level_scene(n, "animal pick-up", level, truck, canvas, centre=(0, (z0 + z1) / 2 - 100))


# [SECTION] Parking levels

def parking_level(n, row):
    route, hazards, stars, pads, top_down, cruise, neighbours = row
    cubes = route[1:-1]
    bay = route[-1]
    bay_yaw = math.degrees(math.atan2(bay[0] - route[-2][0], bay[1] - route[-2][1]))
    goal = (bay[0] + 12 * math.sin(math.radians(bay_yaw)), bay[1] + 12 * math.cos(math.radians(bay_yaw)))
    children = [obj("Lanes", children=road_pieces(route + [goal], 8, ASPHALT, "Lane", y=0.012))]
    glo = []
    for i, p in enumerate(cubes):
        a, b = route[i], route[i + 1]
        yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        glo.append(trigger(f"GloCube{i + 1}", p, yaw, (9, 3, 2), "GloCube", children=[
            obj("Glow", (0, 1.6, 0), components=[comp("rotate", speed=2)], children=[
                mesh("Cube", (0, 0, 0), (1.2, 1.2, 1.2), M + "glow.json")])]))
    children.append(obj("GuideCubes", children=glo))
    # The bay: lines, a sign that flashes and the trigger that fills the parking bar.
    children.append(trigger("ParkingSpot", bay, bay_yaw, (3.4, 3, 6.5), "Finish", children=[
        mesh("LineL", (-1.9, 0.03, 0), (0.2, 0.02, 6.5), WHITE), mesh("LineR", (1.9, 0.03, 0), (0.2, 0.02, 6.5), WHITE),
        mesh("LineB", (0, 0.03, 3.3), (4.0, 0.02, 0.2), WHITE), mesh("Pad", (0, 0.02, 0), (3.6, 0.02, 6.4),
                                                                      M + "bay.json")]))
    p, _ = beside(route, len(route) - 1, 1.0, -6.5 if neighbours else -4.5)
    children.append(sign("BaySign", p, bay_yaw + 180, M + "blink.json", blink=True))
    if neighbours:
        for side in (-1, 1):
            p, _ = beside(route, len(route) - 1, 1.0, 4.2 * side)
            children.append(solid("ParkedL" if side < 0 else "ParkedR", (p[0], 0, p[1]), (2.0, 1.4, 4.2),
                                  M + ("car_red.json" if side < 0 else "car_blue.json"), "sad", (0, bay_yaw, 0),
                                  children=[mesh("Cabin", (0, 1.7, -0.3), (1.8, 0.6, 2.2), M + "glass.json")]))
            children[-1]["components"].append(fail_cause("Out of life: you hit a parked car."))
    children.append(solid("Goal", (goal[0], 0, goal[1]), (3.0, 2.2, 1.0), M + "green.json", "hmmm", (0, bay_yaw, 0),
                          children=[mesh("Pole", (1.7, 2.5, 0), (0.15, 5, 0.15), STEEL),
                                    mesh("Flag", (2.5, 4.4, 0), (1.5, 0.9, 0.05), RED)]))
    children[-1]["active"] = False
    for k, (seg, t, side, kind) in enumerate(hazards, 1):
        p, yaw = beside(route, seg, t, side)
        check_clear(n, route, f"hazard {k}", route_distance(p, route), 3.8 if kind != "wall" else 4.2)
        children.append(hazard(f"Hazard{k}", p, yaw, kind, "Out of life: "))
    # The car park's paved area, with grass, trees and houses around it.
    x0, z0, x1, z1 = route_bounds(route + [goal], 16)
    children.append(mesh("Lot", ((x0 + x1) / 2, 0.004, (z0 + z1) / 2), (x1 - x0, 0.02, z1 - z0), M + "lot.json"))
    children.append(scenery(n, route, 30, lambda p: not (x0 - 4 <= p[0] <= x1 + 4 and z0 - 4 <= p[1] <= z1 + 4),
                            clearance=20))
    for k, (seg, t, side) in enumerate(stars, 1):
        p, yaw = beside(route, seg, t, side)
        children.append(trigger(f"Star{k}", p, yaw, (3, 2.5, 1.5), "happy", children=[
            obj("Spin", (0, 1.3, 0), components=[comp("Rotate", speed=3)], children=[
                mesh("Star", (0, 0, 0), (1.1, 1.1, 0.2), YELLOW, "star")])]))
    for k, (seg, t) in enumerate(pads, 1):
        p, yaw = beside(route, seg, t, 0)
        pad = trigger(f"Pad{k}", p, yaw, (7, 2, 1.6), "Pad", components=[
            comp("MeshRenderer", enabled=False, mesh="primitive:box", materials=[M + "pad.json"]),
            comp("TextureChange", Cubemat=M + "pad_lit.json")])
        pad["scale"] = [1, 1, 1]
        children.append(pad)
    # Props: the car park's entrance gate, fans on a kiosk roof and a spinning sign.
    p, yaw = beside(route, 1, 0.05, -5.5)
    children.append(barrier_gate("Gate", p, yaw + 90))
    p, yaw = beside(route, 1, 0.5, -12)
    children.append(obj("Kiosk", (p[0], 0, p[1]), (0, yaw, 0), children=[
        mesh("Hut", (0, 1.5, 0), (4, 3, 4), WHITE), mesh("Roof", (0, 3.1, 0), (4.4, 0.2, 4.4), RED),
        obj("Fan", (0, 3.5, 0), components=[comp("rotate", speed=12)], children=[
            mesh("BladeA", (0, 0, 0), (2.4, 0.05, 0.3), STEEL), mesh("BladeB", (0, 0, 0), (0.3, 0.05, 2.4), STEEL)])]))
    p, yaw = beside(route, len(route) - 1, 0.5, 10)
    children.append(windmill("Windmill", p, yaw - 90, 2.5))
    # Parked cars along the lanes, for the look of a car park.
    for k, (seg, t, side) in enumerate(((1, 0.5, 9), (2, 0.5, -9), (3, 0.5, 9)), 1):
        if seg < len(route):
            p, yaw = beside(route, seg, t, side)
            if route_distance(p, route) > 7:
                children.append(solid(f"Parked{k}", (p[0], 0, p[1]), (2, 1.4, 4.2), M + "car_blue.json", None,
                                      (0, yaw + 90, 0)))
    components = [route_component(route + [goal], cruise, [len(route) - 1], ["/Level/Goal"]),
                  comp("BarFull", bar="/Canvas/HUD/ParkBar", targets=["/Level/Goal", "/Canvas/HUD/ParkedHint"])]
    if top_down:
        components.append(comp("camera", cam1="/ChaseCamera", cam2="/Vehicle/TopCamera"))
    level = obj("Level", components=components, children=children)
    car = vehicle("small_car", 0, [
        comp("ParkingScrpt", mySlider="/Canvas/HUD/ParkBar", GloCube=[f"/Level/GuideCubes/GloCube{i + 1}"
                                                                       for i in range(len(cubes))]),
        comp("slider", life="/Canvas/HUD/LifeBar", numText="/Canvas/HUD/Points", hhh="/Canvas/PauseWindow",
             fail1="/Canvas/FailWindow", complete="/Canvas/CompleteWindow"),
    ], [camera("TopCamera", (0, 34, -6), (78, 0, 0), 50, depth=3, active=False)] if top_down else [], y=0.5)
    v = "/Vehicle"
    last = n == LEVEL_COUNT
    hud = [
        text("LifeLabel", (0.09, 0.05), (140, 40), "Life", 26),
        bar("LifeBar", (0.22, 0.05), (220, 26), 0, 150, 150, (0.85, 0.25, 0.2, 1)),
        text("StarsLabel", (0.09, 0.11), (140, 40), "Stars", 26),
        text("Points", (0.2, 0.11), (120, 40), "0", 28, (1, 0.85, 0.3, 1)),
        text("ParkLabel", (0.5, 0.05), (200, 40), "Parking", 26),
        bar("ParkBar", (0.5, 0.1), (300, 24), 0, 40, 0, (0.3, 0.75, 1.0, 1)),
        text("ParkedHint", (0.5, 0.2), (900, 60), "Parked! Drive to the flag", 40, (0.6, 1, 0.5, 1), active=False),
    ]
    canvas = level_canvas(
        n, PARKING_TEXT + (" The view is from above." if top_down else ""), hud,
        (bind(v, "slider", "pause"),
         [("Resume", "Resume", bind(v, "slider", "resume")), ("Restart", "Restart", bind(v, "slider", "restart")),
          ("Menu", "Menu", bind(v, "slider", "menu")), ("GiveUp", "Give up", bind(v, "slider", "Stop"))]),
        [("Next", "Main Menu" if last else "Next Level", bind(v, "slider", "menu" if last else "next")),
         ("Menu", "Menu", bind(v, "slider", "menu"))],
        [("Restart", "Restart", bind(v, "slider", "restart")), ("Menu", "Menu", bind(v, "slider", "menu"))],
        complete_lines=[] if last else ["Parked like a pro!"], name="Parking", fail_reason="You ran out of life.",
        progress=(["/Canvas/HUD/ParkedHint"], ["Life {life}/{lifeMax}: follow the glowing cubes",
                                              "Life {life}/{lifeMax}: drive to the flag"],
                  {"bar": "/Canvas/HUD/LifeBar"}))
    # The lot is small: the map shows 70 m to its edge.
    return level_scene(n, "parking", level, car, canvas, centre=(0, 60),
                       template="small_car", map_range=70)


# [SECTION] Menu

def menu_scene():
    menu = "/Menu"
    lp = "/Canvas/LevelPanel"
    buttons, locks = [], []
    for i in range(1, LEVEL_COUNT + 1):
        col, row = (i - 1) % 5, (i - 1) // 5
        anchor = (0.18 + 0.16 * col, 0.36 + 0.24 * row)
        buttons.append(centred(button(f"Level_{i}", anchor, str(i), bind(lp, "level_Selection", f"level_{i}"),
                                      size=(130, 110), font=44)))
        if i >= 2:
            locks.append(centred(image(f"Lock_{i}", anchor, (104, 104), "textures/lock.png", (1, 1, 1, 0.97))))
    level_panel = panel("LevelPanel", color=(0.1, 0.13, 0.1, 1), active=False, components=[
        comp("level_Selection", btn_click=CLICK, lockImages=[f"{lp}/Locks/Lock_{i}" for i in range(2, LEVEL_COUNT + 1)],
             loading_panel=f"{lp}/Loading")], children=[
        text("Title", (0.5, 0.12), (800, 90), "Select Level", 56, (0.95, 0.85, 0.35, 1)),
        text("Kinds", (0.5, 0.2), (1000, 40), "1-3 road works    4-6 turtle rescue    7-10 parking", 26,
             (0.85, 0.9, 0.8, 1)),
        *buttons,
        obj("Locks", children=locks),
        button("Back", (0.12, 0.84), "Back", bind(lp, "level_Selection", "Back"), (0.4, 0.45, 0.35, 1), (180, 70)),
        replays_button((0.88, 0.84)),
        panel("Loading", color=(0.05, 0.06, 0.05, 1), active=False, picture="textures/menu/loading.png", children=[
            text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)]),
    ])
    main_panel = obj("MainPanel", children=[
        text("Title", (0.5, 0.14), (1000, 110), "CONVOY MISSIONS", 76, (0.98, 0.78, 0.2, 1)),
        text("Subtitle", (0.5, 0.25), (1000, 50), "Road works, turtle rescue and parking", 30),
        button("Play", (0.5, 0.5), "Play", bind(menu, "Main_menu", "play"), (0.45, 0.7, 0.3, 1), (300, 100), 44),
        button("More", (0.35, 0.7), "More Games", bind(menu, "Main_menu", "more"), size=(240, 80)),
        button("RateUs", (0.65, 0.7), "Rate Us", bind(menu, "Main_menu", "Rate_us"), size=(240, 80)),
        obj("Sound", components=[
            comp("Image", anchorMin=[0.93, 0.08], anchorMax=[0.93, 0.08], size=[110, 55], position=[0, 0],
                 picture="textures/menu/sound_on.png", takesPresses=False),
            comp("Button", anchorMin=[0.93, 0.08], anchorMax=[0.93, 0.08], size=[110, 55], position=[0, 0],
                 color=[1, 1, 1, 0], pressedColor=[1, 1, 1, 0.25], onClick=bind(menu, "Main_menu", "Sound"))]),
    ])
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.1, 0.12, 0.08, 0.95), children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(menu, "Main_menu", "yes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(menu, "Main_menu", "no"), size=(170, 75))])])
    loading_panel = panel("LoadingPanel", color=(0.05, 0.06, 0.05, 1), picture="textures/menu/loading.png", children=[
        text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 4.0, -12), (12, 10, 0)),
        sun((45, -40, 0), (0.38, 0.4, 0.45, 1)),
        mesh("Grass", (0, -0.05, 20), (200, 0.1, 200), GRASS),
        mesh("Gravel", (3, 0.004, 20), (9, 0.02, 200), GRAVEL),
        mesh("Road", (3, 0.012, 40), (7, 0.02, 80), ASPHALT),
        crane("Crane", (-14, 30), 20),
        mixer("Mixer", (9, 14), 200),
        windmill("Windmill", (18, 60), -80),
        *[mesh(f"Cone{i}", (-0.6, 0.5, 4 + 5 * i), (0.6, 1.0, 0.6), ORANGE) for i in range(1, 6)],
        mesh("Sand", (-9, 0.01, 9), (8, 0.02, 6), M + "sand.json"),
        turtle("Turtle", (-8, 0, 8), 140, scale=1.3),
        house("Hut", (-20, 16), 70, (5.5, 2.6, 2.4), M + "container.json", STEEL),
        scenery(0, [(3, -10), (3, 90)], 26, clearance=12, margin=40),
    ])
    return {
        "name": "Missions main menu (written by tools/gen_missions.py)",
        "objects": [
            backdrop,
            obj("Menu", components=[
                comp("Main_menu", loading_panel="/Canvas/LoadingPanel", quit="/Canvas/QuitPanel",
                     Level_selection=lp, btn_click=CLICK,
                     sound_img=["textures/menu/sound_on.png", "textures/menu/sound_off.png"],
                     sound_btn="/Canvas/MainPanel/Sound",
                     moreGamesUrl=MORE_GAMES_URL, rateUsUrl="https://store.example.com/app/convoy-missions"),
                comp("SceneStart")]),
            ad_manager(),
            obj("Canvas", children=[main_panel, level_panel, loading_panel, quit_panel, replays_window()]),
        ],
    }


# [SECTION] Templates and materials

def turtle_template():
    shell, skin = M + "shell.json", M + "turtle_skin.json"
    flippers = [mesh("Flippers", (0, 0, 0), (1, 1, 1), skin, "flippers")]
    return {"name": "Turtle", "comment": "a sea turtle of primitives, 1.4 m long, resting on its origin",
            "children": [mesh("Shell", (0, 0.25, 0), (1.0, 0.4, 1.2), shell, "sphere"),
                         mesh("Head", (0, 0.25, 0.72), (0.32, 0.26, 0.36), skin, "sphere"), *flippers]}


def dump_truck_template():
    """The army truck with a tipper body: orange cab, steel dump bed and a roof beacon."""
    bed = [mesh("Bed", (0, 1.55, -1.2), (1, 1, 1), ORANGE, "dump_bed"),
           mesh("Gravel", (0, 1.6, -1.3), (2.1, 0.9, 3.4), GRAVEL, "boulder")]
    beacon = obj("Beacon", (0, 2.45, 2.15), components=[comp("rotate", speed=8)], children=[
        mesh("Lamp", (0, 0, 0), (0.3, 0.18, 0.3), M + "beacon.json", "cylinder"),
        mesh("Flash", (0.16, 0, 0), (0.12, 0.3, 0.34), YELLOW)])
    return {"template": "army_truck", "name": "DumpTruck",
            "comment": "a construction dump truck: the army truck with a tipper bed, an orange cab and a beacon",
            "overrides": {
                "Body/CargoBed": {"active": False},
                "Body/Cab/CabBox": {"components": {"MeshRenderer": {"fields": {"materials": [ORANGE]}}}},
                "Body/Cab/Bonnet": {"components": {"MeshRenderer": {"fields": {"materials": [ORANGE]}}}}},
            "children": [obj("Tipper", children=bed), beacon]}


TEMPLATES = {
    "missions_turtle": turtle_template(),
    "missions_dump_truck": dump_truck_template(),
}

MATERIALS = {
    "asphalt": {"color": [0.22, 0.22, 0.24, 1]},
    "gravel": {"color": [0.55, 0.5, 0.42, 1]},
    "concrete": {"color": [0.68, 0.67, 0.64, 1]},
    "orange": {"color": [0.95, 0.45, 0.08, 1]},
    "yellow": {"color": [0.98, 0.82, 0.12, 1]},
    "white": {"color": [0.93, 0.93, 0.9, 1]},
    "steel": {"color": [0.5, 0.52, 0.56, 1]},
    "drum": {"color": [0.85, 0.35, 0.1, 1]},
    "beacon": {"color": [1.0, 0.6, 0.0, 1]},
    "green": {"color": [0.25, 0.8, 0.3, 1]},
    "sand": {"color": [0.86, 0.78, 0.55, 1]},
    "pit": {"color": [0.2, 0.16, 0.12, 1]},
    "wood": {"color": [0.5, 0.34, 0.18, 1]},
    "pool": {"color": [0.3, 0.65, 0.85, 1]},
    "shell": {"color": [0.38, 0.3, 0.14, 1]},
    "turtle_skin": {"color": [0.45, 0.6, 0.35, 1]},
    "water": {"color": [0.35, 0.6, 0.9, 0.8], "mainTexture": "textures/missions_water.png"},
    "blink": {"color": [1, 1, 1, 1], "mainTexture": BLINK[0]},
    "glow": {"color": [0.3, 1.0, 0.95, 0.85]},
    "bay": {"color": [0.2, 0.45, 0.85, 1]},
    "pad": {"color": [0.3, 0.3, 0.32, 1]},
    "pad_lit": {"color": [0.4, 1.0, 0.35, 1]},
    "lot": {"color": [0.42, 0.44, 0.42, 1]},
    "car_blue": {"color": [0.2, 0.35, 0.75, 1]},
    "car_red": {"color": [0.75, 0.18, 0.15, 1]},
    "glass": {"color": [0.3, 0.45, 0.6, 1]},
    "trunk": {"color": [0.42, 0.3, 0.18, 1]},
    "leaves": {"color": [0.18, 0.45, 0.16, 1]},
    "wall": {"color": [0.9, 0.85, 0.72, 1]},
    "roof": {"color": [0.62, 0.22, 0.15, 1]},
    "container": {"color": [0.2, 0.45, 0.6, 1]},
}


# [SECTION] Output

def scenes():
    out = [("MainMenu", "main_menu", menu_scene())]
    n = 0
    for row in ROAD_LEVELS:
        n += 1
        out.append((level_name(n), f"level{n}", road_level(n, row)))
    for row in ANIMAL_LEVELS:
        n += 1
        out.append((level_name(n), f"level{n}", animal_level(n, row)))
    for row in PARKING_LEVELS:
        n += 1
        out.append((level_name(n), f"level{n}", parking_level(n, row)))
    return out


def check_tables():
    """Routes the autopilot can drive: no bend sharper than 60 degrees."""
    for route in [r[1] for r in ROAD_LEVELS] + [r[0] for r in ANIMAL_LEVELS] + [r[0] for r in PARKING_LEVELS]:
        worst = max(bends(route), default=0)
        if worst > 60:
            raise SystemExit(f"a bend of {worst:.0f} degrees in {route}")


def main(argv):
    check_tables()
    write_build(argv, "missions", SCENE_DIR, scenes(), TEMPLATES, MATERIALS)


if __name__ == "__main__":
    main(sys.argv[1:])
