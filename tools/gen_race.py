#!/usr/bin/env python3
"""Writes the race game: its build (assets/builds/race.json), the menu scene, the four track
scenes (assets/scenes/race/), the race car templates, materials and the countdown sounds.
Run from anywhere: python3 tools/gen_race.py [--out ASSETS_DIR].

Every track is a closed loop of 45-degree bends with the start-finish line in the middle of
its first stretch. The player's car (RaceCarController, held by the track's race start:
Fourplayer, TwoPlayer, ThreePlayer or FourPlayers) starts on the grid behind the line between
its one to four opponents (PathFollower cars, each in its own lane). The countdown pictures
3, 2, 1, GO and their sounds come on one second apart; five seconds after the scene starts
every car is released. RaceLaps on the root object "Level" counts three laps over the line
and the checkpoints, shows lap and position and, on the last lap, switches on the solid
finish block at the line (tagged "Finish": compl_fail opens the result window). Two tracks
also carry computer-driven traffic (AICarScript) on a service ring around the track, with
brake sectors before its bends. "Level" carries the LevelRoute that the autopilot follows:
three laps and the finish.
"""

import math
import os
import struct
import sys
import wave

from gen_missions import ad_manager, route_component, scene_start
from gen_rally import panel_menu_scene
from scenelib import kit_scenery, with_terrain, with_time_of_day, write_pending_meshes
from scenelib import (centred, is_level, pause_button, with_music, CLICK, beside, bends, bind, build_file, button, camera, chase_camera, comp, finish_line,
                      ground, image, instance, legs, mesh, obj, palm, physics, r4, road_pieces,
                      route_bounds, route_distance, sun, text, trigger, window, write_json, Rng, scatter, tree,
                      assets_root,
                      settings_button, settings_window, write_settings_template, navigation)

SCENE_DIR = "scenes/race"
R = "materials/race_"
M = "materials/missions_"
ROAD_WIDTH = 16.0
CRUISE = 13
LAPS = 3

# [SECTION] Track table

# (title, race start class, theme, the eight sides of the loop in metres (opposite sides equal),
# opponents' top speeds in m/s, traffic cars on the service ring)
TRACKS = [
    ("Meadow Ring", "Fourplayer", "meadow", [70, 22, 40, 22], [14.5], 2),
    ("Desert Oval", "TwoPlayer", "desert", [80, 20, 36, 20], [13.5, 15.5], 0),
    ("Snow Loop", "ThreePlayer", "snow", [66, 26, 44, 26], [13, 14.5, 16], 3),
    ("Forest Circuit", "FourPlayers", "forest", [76, 24, 46, 24], [12.5, 14, 15, 16.5], 0),
]
TRACK_COUNT = len(TRACKS)

THEMES = {
    "meadow": {"ground": "materials/army_grass.json", "road": M + "asphalt.json", "sky": [0.55, 0.72, 0.92, 1],
               "trees": "tree", "count": 30},
    "desert": {"ground": "materials/rally_sand.json", "road": "materials/rally_dirt.json",
               "sky": [0.85, 0.78, 0.62, 1], "trees": "palm", "count": 20},
    "snow": {"ground": "materials/rally_snow.json", "road": "materials/rally_packed_snow.json",
             "sky": [0.78, 0.84, 0.9, 1], "trees": "pine", "count": 30},
    "forest": {"ground": "materials/rally_moss.json", "road": M + "gravel.json", "sky": [0.5, 0.62, 0.7, 1],
               "trees": "tree", "count": 60},
}

LINE_BACK = 40  # the first stretch starts this far behind the line
GRID = [(-4.5, -10), (4.5, -10), (-4.5, -26), (4.5, -26)]  # opponents' grid places (lane, z)
PLAYER_GRID = (0, -18)


def loop_of(sides, scale=1.0, start=(0, -LINE_BACK)):
    """The loop's corners from `start` heading +z: sides a, b, c, d, a, b, c, d with a turn of
    45 degrees to the right before every side but the first, back to the start."""
    turns = [(0 if i == 0 else 45, sides[i % 4] * scale) for i in range(8)]
    return legs(start, 0, turns)


def route_of(track):
    return loop_of(track[3])


def checkpoint_points(route):
    """The line first, then the middle of every other stretch."""
    return [(0.0, 0.0)] + [beside(route, i, 0.5, 0)[0] for i in (2, 4, 6)]


def ring_of(track):
    """The service ring: the loop grown outwards, its start to the left of the track's."""
    sides = [s + 2 * 26 * math.tan(math.radians(22.5)) for s in track[3]]
    return loop_of(sides, 1.0, (-26, -LINE_BACK - 26 * math.tan(math.radians(22.5))))


# [SECTION] Cars

def tyre_and_rim():
    """The drawn wheel: tyre and rim in one mesh (the race cars' rims are not painted)."""
    return [mesh("Tyre", (0, 0, 0), (0.66, 0.25, 0.66), "materials/vehicle_wheel.json", "wheel", rotation=(0, 0, 90))]


def wheel(name, x, z, radius=0.33):
    return obj(name, (x, 0, z), components=[comp(
        "WheelCollider", radius=radius, mass=20, suspensionDistance=0.25,
        suspensionSpring={"spring": 35000, "damper": 4500, "targetPosition": 0.5},
        forwardFriction={"extremumSlip": 0.4, "extremumValue": 12000, "asymptoteSlip": 0.8, "asymptoteValue": 9000,
                         "stiffness": 1},
        sidewaysFriction={"extremumSlip": 0.3, "extremumValue": 7000, "asymptoteSlip": 0.8, "asymptoteValue": 5500,
                          "stiffness": 1}, wheelDampingRate=0.5)])


def body_meshes(material, light=None, lift=0.0):
    """The drawn body; `lift` raises it over wheels that turn higher than a driven car's do (the
    wheel arches stand over the wheels of a car resting on them)."""
    kids = [mesh("Shell", (0, 0.55, 0), (1, 1, 1), material, "car_body"),
            mesh("Roof", (0, 1.05, -0.3), (1, 1, 1), material, "car_cabin"),
            mesh("Glass", (0, 1.05, -0.3), (1, 1, 1), "materials/vehicle_glass.json", "car_glass")]
    if light:
        kids.append(mesh("BrakeLight", (0, 0.6, -2.02), (1.5, 0.12, 0.04), light))
    return obj("Body", (0, lift, 0), children=kids)


def player_template():
    return {"name": "RaceCar", "position": [0, 0, 0], "tag": "Player", "components": [
        comp("Rigidbody", mass=1100, drag=0.02, angularDrag=0.2),
        comp("BoxCollider", center=[0, 0.55, 0], size=[1.7, 0.6, 4.0]),
        comp("AudioSource", clip="sounds/car_engine.wav", loop=True, spatial=True, volume=0.35),
        comp("RaceCarController", wheelFL="WheelFL", wheelFR="WheelFR", wheelRL="WheelRL", wheelRR="WheelRR",
             centerOfMass=[0, 0.15, 0.1]),
        comp("RaceTouchControls")],
        "children": [body_meshes(R + "player.json"), *driven_wheels()]}


def opponent_template():
    wheels = [obj(name, (x, 0.33, z), children=tyre_and_rim()) for name, x, z in WHEELS]
    return {"name": "RaceOpponent", "position": [0, 0, 0], "tag": "Opponent", "layer": 11, "components": [
        comp("Rigidbody", mass=1100, isKinematic=True),
        comp("BoxCollider", center=[0, 0.55, 0], size=[1.7, 0.6, 4.0]),
        comp("PathFollower", wheels=["WheelFL", "WheelFR", "WheelRL", "WheelRR"], frontWheels=["WheelFL", "WheelFR"],
             wheelRadius=0.33)],
        "children": [body_meshes(R + "opponent.json", lift=0.37), *wheels]}


WHEELS = (("WheelFL", -0.8, 1.3), ("WheelFR", 0.8, 1.3), ("WheelRL", -0.8, -1.3), ("WheelRR", 0.8, -1.3))


def driven_wheels():
    """Four wheel physics components and the tyres that follow them: each tyre stands on the
    ground below its wheel, spinning with it and turned with its steering."""
    wheels = [wheel(n, x, z) for n, x, z in WHEELS]
    meshes = [obj(f"Mesh{n[5:]}", (x, 0.1, z), components=[comp("AIWheelCoillider", myWheelCollider=n)],
                  children=tyre_and_rim()) for n, x, z in WHEELS]
    return wheels + meshes


def traffic_template():
    return {"name": "RaceTraffic", "position": [0, 0, 0], "tag": "AI", "components": [
        comp("Rigidbody", mass=600, drag=0.05, angularDrag=0.5),
        comp("BoxCollider", center=[0, 0.55, 0], size=[1.7, 0.6, 4.0]),
        comp("AudioSource", clip="sounds/car_engine.wav", loop=True, spatial=True, volume=0.25),
        comp("AICarScript", centerOfMass=[0, -0.4, 0], maxSteer=25, wheelFL="WheelFL", wheelFR="WheelFR",
             wheelRL="WheelRL", wheelRR="WheelRR", distFromPath=12, maxTorque=220, topSpeed=45,
             decellarationSpeed=200, breakingMesh="Body/BrakeLight", idleBreakLight=R + "light_idle.json",
             activeBreakLight=R + "light_brake.json", isControll=True, gearRatio=[15, 30, 45, 60]),
        comp("AICarDetector")],
        "children": [body_meshes(R + "traffic.json", R + "light_idle.json"), *driven_wheels()]}


TEMPLATES = {"race_car": player_template, "race_opponent": opponent_template, "race_traffic": traffic_template}


# [SECTION] Track scene

# The scenery kit of each theme (tools/scenelib.py KITS).
THEME_KITS = {"meadow": "farm", "desert": "desert", "snow": "snow", "forest": "forest"}


def scenery(n, route, ring, theme):
    t = THEMES[theme]
    rng = Rng(500 + n)
    far = (lambda p: route_distance(p, route) >= 16 and route_distance(p, ring) >= 12) if ring else \
        (lambda p: route_distance(p, route) >= 16)
    points = scatter(rng, t["count"], route_bounds(route, 70), far)
    kids = []
    for i, p in enumerate(points, 1):
        if t["trees"] == "palm":
            kids.append(palm(f"Palm{i}", p, rng.uniform(4.5, 7), M + "trunk.json", M + "leaves.json", rng.uniform(0, 360)))
        elif t["trees"] == "pine":
            kids.append(tree(f"Pine{i}", p, rng.uniform(4, 8), M + "trunk.json", "materials/rally_pine_snow.json",
                             rng.uniform(0, 90)))
        else:
            kids.append(tree(f"Tree{i}", p, rng.uniform(4, 8), M + "trunk.json", M + "leaves.json", rng.uniform(0, 90)))
    taken = [tuple(k["position"][::2]) for k in kids]
    kids.append(kit_scenery(THEME_KITS[theme], 80 + n, [route + route[:1]] + ([ring + ring[:1]] if ring else []),
                            lambda p: far(p) and all(math.hypot(p[0] - q[0], p[1] - q[1]) >= 5 for q in taken),
                            16, 70, 30, near=ROAD_WIDTH / 2))
    return obj("Scenery", children=kids)


def path_group(name, points):
    return obj(name, children=[obj(f"P{i}", (p[0], 0, p[1])) for i, p in enumerate(points, 1)])


def traffic(n, track, ring):
    """Traffic on the service ring: brake sectors before each of its bends and the ring's path
    (drawn by AIPath in the debug view), and the AICarScript cars spread around it."""
    count = track[5]
    corners = ring[1:-1]
    kids = [obj("RingRoad", children=road_pieces(ring, 8, R + "ring.json", "Ring", y=0.05)),
            path_group("RingPath", corners),
            obj("RingPathView", components=[comp("AIPath", path=[f"/Traffic/RingPath/P{i}" for i in range(1, len(corners) + 1)]
                                                  + ["/Traffic/RingPath/P1"], rayColor=[1, 0.6, 0.1, 1])])]
    sectors = []
    for i in range(1, len(ring)):
        p, yaw = beside(ring, i, 0.8, 0)  # on the stretch into bend i
        sectors.append(trigger(f"Sector{i}", p, yaw, (8, 3, 8), components=[
            comp("AIBrakeSector", maxBreakTorque=600, minCarSpeed=25)]))
    kids.append(obj("BrakeSectors", children=sectors))
    cars = []
    for k in range(count):
        seg = 1 + 2 * k
        p, yaw = beside(ring, seg, 0.3, 0)
        cars.append(instance("race_traffic", f"Traffic{k + 1}", (p[0], 0.6, p[1]), (0, yaw, 0), overrides={
            ".": {"components": {"AICarScript": {"fields": {"pathGroup": "/Traffic/RingPath",
                                                            "currentPathObj": seg}}}}}))
    # A brake sector reaches a car through the root object of the body in it: the cars are
    # root objects of the scene.
    return obj("Traffic", children=kids), cars


def track_scene(n, track):
    title, race_start, theme, sides, speeds, traffic_count = track
    t = THEMES[theme]
    route = route_of(track)
    ring = ring_of(track) if traffic_count else None
    corners = route[1:-1] + [route[0]]
    checkpoints = checkpoint_points(route)
    children = [obj("Roads", children=road_pieces(route, ROAD_WIDTH, t["road"], "Road", y=0.06)),
                mesh("StartLine", (0, 0.075, 0), (ROAD_WIDTH, 0.02, 1.2), R + "line.json"),
                path_group("TrackPath", corners),
                obj("TrackPathView", components=[comp("AIPath", path=[f"/Level/TrackPath/P{i}" for i in range(1, len(corners) + 1)]
                                                      + ["/Level/TrackPath/P1"], rayColor=[0.2, 0.9, 1, 1])]),
                obj("Checkpoints", children=[obj(f"Checkpoint{i}", (p[0], 0, p[1])) for i, p in enumerate(checkpoints)]),
                finish_line("Finish", (0, 0), 0, ROAD_WIDTH, R + "finish_bar.json", "materials/rally_checker.json",
                            M + "steel.json", active=False),
                scenery(n, route, ring, theme)]
    opponents = []
    for k, speed in enumerate(speeds):
        lane, z = GRID[k]
        opponents.append(instance("race_opponent", f"Opponent{k + 1}", (lane, 0, z), (0, 0, 0), overrides={
            ".": {"components": {"PathFollower": {"fields": {"pathGroup": "/Level/TrackPath", "maxSpeed": speed,
                                                              "cornerSpeed": r4(speed * 0.6), "laneOffset": lane}}}}}))
    children.append(obj("Opponents", children=opponents))

    # The autopilot: from the grid, three laps through the corners, into the finish at the line.
    lap = [(0, 0)] + corners
    waypoints = [PLAYER_GRID] + lap * LAPS + [(0, 0)]
    level_obj = obj("Level", components=[
        route_component(waypoints, CRUISE),
        comp("RaceLaps", laps=LAPS, checkpoints=[f"/Level/Checkpoints/Checkpoint{i}" for i in range(len(checkpoints))],
             checkpointRadius=ROAD_WIDTH, player="/Vehicle",
             opponents=[f"/Level/Opponents/Opponent{k + 1}" for k in range(len(speeds))], finish="/Level/Finish",
             clock="/Canvas", lapText="/Canvas/HUD/Lap", positionText="/Canvas/HUD/Position",
             resultWindow="/Canvas/CompleteWindow", resultText="/Canvas/CompleteWindow/Box/Results",
             resultColumns=[f"/Canvas/CompleteWindow/Box/Table/{name}" for name, _, _, _ in RESULT_COLUMNS]),
    ], children=children)

    start_fields = {"Count_3": "/Canvas/Count/Count3", "Count_2": "/Canvas/Count/Count2",
                    "Count_1": "/Canvas/Count/Count1", "Go": "/Canvas/Count/Go",
                    "Sound_Three": "/Sounds/Three", "Sound_Two": "/Sounds/Two", "Sound_One": "/Sounds/One",
                    "Sound_Go": "/Sounds/Go"}
    for k in range(len(speeds)):
        start_fields[f"Opponent_car{k + 1}"] = f"/Level/Opponents/Opponent{k + 1}"
    car = instance("race_car", "Vehicle", (PLAYER_GRID[0], 0.5, PLAYER_GRID[1]), (0, 0, 0), components=[
        comp(race_start, **start_fields),
        comp("compl_fail", fail="/Canvas/PauseWindow", complete="/Canvas/CompleteWindow",
             pause_panal="/Canvas/PauseWindow"),
        comp("Autopilot", fullSteerAngle=20, turnSpeed=9), comp("VehicleReset")])
    sounds = obj("Sounds", children=[
        obj(name, components=[comp("AudioSource", clip=f"sounds/race_{clip}.wav", playOnAwake=False)])
        for name, clip in (("Three", "beep"), ("Two", "beep"), ("One", "beep"), ("Go", "go"))])
    objects = [physics(), scene_start(), sun(),
               ground(t["ground"], (0, 60), (700, 700)), level_obj, car,
               chase_camera("/Vehicle", 7.5, 3, t["sky"]), sounds, ad_manager(), navigation(),
               track_canvas(n, title, len(speeds))]
    if ring:
        group, cars = traffic(n, track, ring)
        objects[5:5] = [group, *cars]
    return {"name": f"Race track {n}: {title} (written by tools/gen_race.py)", "objects": objects}


# The results table of the complete window: (column, heading, centre across the box, width in
# pixels); RaceLaps writes a line per car into each column, in finishing order.
RESULT_COLUMNS = [("Place", "", 0.1, 44), ("Car", "Car", 0.36, 190), ("Time", "Time", 0.63, 116),
                  ("BestLap", "Best lap", 0.85, 104)]
RESULT_HEAD_Y, RESULT_ROWS_Y = 0.4, 0.56  # the headings' middle; the rows' middle (five lines at most)


def results_table():
    """The complete window's results table: a heading over each column and the column's text, left
    aligned (the place and the clocks right aligned, so their digits line up)."""
    kids = []
    for name, heading, x, width in RESULT_COLUMNS:
        align = "upper-left" if name == "Car" else "upper-right"
        if heading:
            kids.append(text(f"{name}Heading", (x, RESULT_HEAD_Y), (width, 30), heading, 20, (0.75, 0.8, 0.7, 1),
                             alignment=align.replace("upper", "middle")))
        kids.append(text(name, (x, RESULT_ROWS_Y), (width, 150), "", 24, (0.95, 0.95, 0.9, 1), alignment=align))
    return obj("Table", children=kids)


def track_canvas(n, title, opponents):
    v, cs = "/Vehicle", "/Canvas"
    last = n == TRACK_COUNT
    shade = (0, 0, 0, 0.35)
    hud = [image("LapBack", (0.12, 0.075), (220, 100), color=shade, takes_presses=False),
           text("Lap", (0.12, 0.04), (220, 50), f"Lap 1/{LAPS}", 38, (1, 0.9, 0.4, 1)),
           text("Position", (0.12, 0.085), (220, 50), f"Pos 1/{opponents + 1}", 34),
           text("Title", (0.5, 0.05), (700, 44), title, 30, (0.95, 0.95, 0.85, 1))]
    count = obj("Count", children=[
        text(name, (0.5, 0.4), (500, 240), label, 180, color, active=False)
        for name, label, color in (("Count3", "3", (1, 0.85, 0.2, 1)), ("Count2", "2", (1, 0.85, 0.2, 1)),
                                   ("Count1", "1", (1, 0.85, 0.2, 1)), ("Go", "GO!", (0.4, 1, 0.4, 1)))])
    complete = window("CompleteWindow", "Game Complete!" if last else "Race Finished", (0.6, 0.95, 0.5, 1), [
        ("Restart", "Restart", bind(v, "compl_fail", "restart")),
        ("Next", "Main Menu" if last else "Next Track", bind(v, "compl_fail", "next")),
        ("Menu", "Menu", bind(v, "compl_fail", "menu"))],
        ["You have raced every track." if last else "Three laps done."])
    # The results table sits between the title and the buttons, the track's best time under it.
    complete["children"][0]["children"] += [
        results_table(), text("Results", (0.5, 0.76), (480, 40), "", 22, (1, 0.9, 0.45, 1))]
    for kid in complete["children"][0]["children"]:
        if kid["name"] in ("Restart", "Next", "Menu"):
            w = kid["components"][0]["fields"]
            w["anchorMin"] = w["anchorMax"] = [{"Restart": 0.18, "Next": 0.5, "Menu": 0.82}[kid["name"]], 0.86]
            w["size"] = [150, 70]
            kid["children"][0]["components"][0]["fields"]["fontSize"] = 22
    return obj("Canvas", components=[comp("LapTimer", guiSkin="gui/hud_label_short_skin.json"),
                                     comp("pauseGame", pauseWindow="/Canvas/PauseWindow", ButtonClick=CLICK)],
               children=[
                   obj("HUD", children=[pause_button(bind(cs, "pauseGame", "pause")), *hud]),
                   count,
                   window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1), [
                       ("Resume", "Resume", bind(cs, "pauseGame", "resume")),
                       ("Restart", "Restart", bind(v, "compl_fail", "restart")),
                       ("Menu", "Menu", bind(v, "compl_fail", "menu")), settings_button()]),
                   complete, settings_window()])


# [SECTION] Menu

def menu_scene():
    lp = "/Canvas/LevelPanel"
    buttons, locks = [], []
    for i, track in enumerate(TRACKS, 1):
        anchor = (0.2 + 0.2 * (i - 1), 0.45)
        buttons.append(centred(button(f"Level_{i}", anchor, str(i), bind(lp, "level_Selection", f"level_{i}"),
                                      (0.2, 0.5, 0.85, 1), size=(150, 120), font=48)))
        buttons.append(centred(text(f"Name_{i}", (anchor[0], 0.58), (240, 40), track[0], 24, (0.92, 0.92, 0.88, 1))))
        if i >= 2:
            locks.append(centred(image(f"Lock_{i}", anchor, (110, 110), "textures/lock.png", (1, 1, 1, 0.97))))
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 4.0, -12), (12, 10, 0), background=THEMES["meadow"]["sky"]),
        sun((45, -40, 0), (0.4, 0.38, 0.36, 1)),
        mesh("Grass", (0, -0.05, 20), (220, 0.1, 220), "materials/army_grass.json"),
        *road_pieces(legs((0, -10), 0, [(0, 40), (45, 20), (45, 30)]), 12, M + "asphalt.json", "Track", y=0.02),
        mesh("Line", (0, 0.04, 6), (12, 0.02, 1.2), R + "line.json"),
        *[tree(f"Tree{i}", (x, z), 6, M + "trunk.json", M + "leaves.json", 40 * i) for i, (x, z) in
          enumerate(((-10, 10), (-14, 24), (14, 18), (-6, 40)), 1)],
    ])
    return panel_menu_scene("Race main menu (written by tools/gen_race.py)", backdrop, buttons, locks, TRACK_COUNT, {
        "level_panel": (0.08, 0.1, 0.14, 1), "level_title": "Select Track", "level_title_y": 0.14,
        "level_title_color": (0.4, 0.8, 1, 1),
        "kinds": "One, two, three and four opponents: finish a race to open the next", "kinds_y": 0.24,
        "kinds_font": 24, "kinds_color": (0.9, 0.9, 0.85, 1), "title": "CONVOY RACE",
        "title_color": (0.1, 0.3, 0.7, 1), "subtitle": "Three laps against the field",
        "subtitle_color": (0.1, 0.12, 0.2, 1), "play_color": (0.2, 0.5, 0.85, 1),
        "box_color": (0.1, 0.1, 0.12, 0.95), "level_word": "Track"})


# [SECTION] Materials and sounds

MATERIALS = {
    "player": {"color": [0.15, 0.35, 0.85, 1]},
    "opponent": {"color": [0.85, 0.2, 0.15, 1]},
    "traffic": {"color": [0.9, 0.8, 0.2, 1]},
    "light_idle": {"color": [0.35, 0.05, 0.05, 1]},
    "light_brake": {"color": [1, 0.1, 0.1, 1]},
    "line": {"color": [1, 1, 1, 1], "mainTexture": "textures/checker.png"},
    "finish_bar": {"color": [0.95, 0.95, 0.95, 1]},
    "ring": {"color": [0.45, 0.45, 0.48, 1]},
}


def tone(path, parts, rate=22050):
    """A mono 16-bit sound: (frequency in Hz, seconds) parts, each with a short fade."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for freq, seconds in parts:
        count = int(rate * seconds)
        for i in range(count):
            fade = min(1.0, i / 200, (count - i) / 400)
            frames += struct.pack("<h", int(0.45 * 32767 * fade * math.sin(2 * math.pi * freq * i / rate)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


# [SECTION] Output

def scenes():
    out = [("MainMenu", "main_menu", menu_scene())]
    for n, track in enumerate(TRACKS, 1):
        out.append((f"Track{n}", f"track{n}", track_scene(n, track)))
    return out


def check_tables():
    for track in TRACKS:
        route = route_of(track)
        if math.dist(route[0], route[-1]) > 0.01:
            raise SystemExit(f"{track[0]}: the loop does not close")
        if max(bends(route), default=0) > 60:
            raise SystemExit(f"{track[0]}: a bend sharper than 60 degrees")


def main(argv):
    check_tables()
    root = assets_root(argv)
    write_settings_template(root)
    for name, data in MATERIALS.items():
        write_json(f"{root}/materials/race_{name}.json", data)
    for name, make in TEMPLATES.items():
        write_json(f"{root}/templates/{name}.json", make())
    tone(f"{root}/sounds/race_beep.wav", [(660, 0.25)])
    tone(f"{root}/sounds/race_go.wav", [(990, 0.6)])
    listing = []
    for number, (name, stem, data) in enumerate(scenes()):
        data = with_time_of_day(with_terrain(data, f"race_{stem}", root), number)
        write_json(f"{root}/{SCENE_DIR}/{stem}.json", with_music(data))
        listing.append((name, f"{SCENE_DIR}/{stem}.json", is_level(data)))
    write_json(f"{root}/builds/race.json", build_file("race", listing))
    write_pending_meshes(root)
    print(f"wrote the race build: {len(listing)} scenes, {len(TEMPLATES)} templates, {len(MATERIALS)} materials")


if __name__ == "__main__":
    main(sys.argv[1:])
