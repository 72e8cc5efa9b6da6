#!/usr/bin/env python3
"""Writes the campaign scene (assets/scenes/campaign/campaign.json) from the level table below.

Run from anywhere: python3 tools/gen_campaign_levels.py [--out ASSETS_DIR]. Standard library only;
the scene pieces come from tools/scenelib.py.

Every level starts where the truck stands (the origin, facing +z). A level's route is a
list of road points (x, z) in metres, driven in order; the pick-up point is the route point
at index PICK and the drop-off point is the last one. Mines and "GameOver" obstacles stand
beside the route, placed as (segment, fraction along it, sideways offset from the middle of
the road; positive is to the right when driving). Levels with a camera-switch boarding have
a "CamSwitch" trigger just before the pick-up point: the fixed boarding camera shows the
squad walking to the truck's doors.

Around the route: a firing range at the start base, burnt-out wrecks beside the road that
clear themselves away once passed (from level 6), scouts who walk out to meet the truck near
the pick-up point (from level 4), and at every drop-off a camp with its radio and troopers.
From level 3 a "drop" trigger at the drop-off wakes the camp's relief squad, who board the
truck while the carried squad gets off and walks into the camp.

The script also writes the soldier, camp and wreck templates that the scene instances.
"""

import math
import os
import sys

from scenelib import SCENERY, add_terrain, kit_scenery, write_pending_meshes
from scenelib import TOP_LINE_Y, CAB_LAYER, LEVEL_LAYER, assets_root, beside, comp, heading, mesh, obj, panel, r4, seg_distance, \
    text, trigger, write_json, \
    settings_button, settings_window, write_settings_template, level_pause, music_duck, with_music, navigation, \
    hud_line, level_clock

# fmt: (route, pick index, camera-switch boarding, mines, obstacles, cruise speed m/s)
LEVELS = [
    # 1 - 5: learning the truck
    ([(0, 0), (0, 45), (0, 120)], 1, False, [], [], 12),
    ([(0, 0), (0, 40), (18, 80), (18, 150)], 2, True, [], [(3, 0.5, 8)], 12),
    ([(0, 0), (0, 50), (-22, 95), (-22, 135), (0, 180)], 3, False, [], [(1, 0.5, -8), (3, 0.4, 8)], 12),
    ([(0, 0), (0, 60), (25, 100), (25, 150), (0, 200), (0, 240)], 3, True,
     [(3, 0.5, 4.5)], [(1, 0.3, 8)], 12),
    ([(0, 0), (0, 50), (-30, 90), (-30, 160), (0, 210), (0, 270)], 3, False,
     [(3, 0.35, -4.5), (5, 0.5, 4.5)], [(2, 0.5, 8), (4, 0.5, -8)], 12),
    # 6 - 10: longer drives, more mines
    ([(0, 0), (0, 60), (30, 100), (30, 170), (-10, 220), (-10, 290), (20, 330)], 3, True,
     [(2, 0.5, 4.5), (3, 0.5, -4.5), (5, 0.5, 4.5)], [(1, 0.5, -8), (4, 0.4, 8)], 12),
    ([(0, 0), (0, 70), (-30, 110), (-30, 190), (10, 240), (10, 320), (-20, 360)], 4, False,
     [(3, 0.3, -4.5), (3, 0.7, 4.5), (5, 0.5, -4.5)], [(2, 0.5, 8), (4, 0.5, -8), (5, 0.3, 8)], 12),
    ([(0, 0), (0, 60), (35, 100), (35, 180), (0, 230), (0, 300), (35, 340), (35, 400)], 3, True,
     [(2, 0.5, -4.5), (4, 0.4, 4.5), (5, 0.5, -4.5), (7, 0.5, 4.5)], [(1, 0.5, 8), (3, 0.5, -8), (6, 0.5, 8)], 12),
    ([(0, 0), (0, 70), (-35, 110), (-35, 190), (0, 240), (0, 320), (-35, 360), (-35, 430)], 4, False,
     [(2, 0.3, 4.5), (2, 0.7, -4.5), (4, 0.5, 4.5), (5, 0.5, -4.5), (7, 0.5, 4.5)],
     [(1, 0.5, -8), (3, 0.5, 8), (6, 0.5, -8)], 13),
    ([(0, 0), (0, 60), (40, 100), (40, 180), (0, 230), (0, 310), (40, 350), (40, 430), (10, 470)], 3, True,
     [(2, 0.35, -4.5), (2, 0.7, 4.5), (4, 0.5, -4.5), (5, 0.4, 4.5), (7, 0.5, -4.5)],
     [(1, 0.5, 8), (3, 0.5, -8), (6, 0.5, 8), (8, 0.5, -8)], 13),
    # 11 - 15: long routes through mined roads
    ([(0, 0), (0, 70), (-40, 110), (-40, 200), (0, 250), (0, 330), (-40, 370), (-40, 450), (0, 500)], 4, False,
     [(2, 0.3, 4.5), (2, 0.7, -4.5), (4, 0.4, 4.5), (5, 0.5, -4.5), (7, 0.35, 4.5), (7, 0.7, -4.5)],
     [(1, 0.5, -8), (3, 0.5, 8), (6, 0.5, -8), (8, 0.5, 8)], 13),
    ([(0, 0), (0, 60), (40, 100), (40, 190), (0, 240), (0, 330), (40, 370), (40, 450), (0, 500), (0, 560)], 5, True,
     [(2, 0.3, -4.5), (2, 0.7, 4.5), (4, 0.5, -4.5), (5, 0.3, 4.5), (5, 0.7, -4.5), (7, 0.5, 4.5), (9, 0.5, -4.5)],
     [(1, 0.5, 8), (3, 0.5, -8), (6, 0.5, 8), (8, 0.5, -8)], 13),
    ([(0, 0), (0, 70), (-40, 110), (-40, 200), (0, 250), (0, 340), (-40, 380), (-40, 470), (0, 520), (0, 590)], 5, False,
     [(2, 0.3, 4.5), (2, 0.7, -4.5), (4, 0.5, 4.5), (5, 0.3, -4.5), (5, 0.7, 4.5), (7, 0.35, -4.5), (7, 0.7, 4.5),
      (9, 0.5, -4.5)],
     [(1, 0.5, -8), (3, 0.5, 8), (4, 0.5, -8), (6, 0.5, 8), (8, 0.5, -8)], 14),
    ([(0, 0), (0, 60), (45, 100), (45, 200), (0, 250), (0, 340), (45, 380), (45, 480), (0, 530), (0, 620),
      (30, 660)], 5, True,
     [(2, 0.25, -4.5), (2, 0.5, 4.5), (2, 0.75, -4.5), (4, 0.5, 4.5), (5, 0.3, -4.5), (5, 0.7, 4.5), (7, 0.3, -4.5),
      (7, 0.7, 4.5), (9, 0.5, -4.5)],
     [(1, 0.5, 8), (3, 0.5, -8), (4, 0.5, 8), (6, 0.5, -8), (8, 0.5, 8), (10, 0.5, -8)], 14),
    ([(0, 0), (0, 70), (-45, 110), (-45, 210), (0, 260), (0, 350), (-45, 390), (-45, 490), (0, 540), (0, 630),
      (-30, 670), (-30, 720)], 6, False,
     [(2, 0.25, 4.5), (2, 0.5, -4.5), (2, 0.75, 4.5), (4, 0.5, -4.5), (5, 0.3, 4.5), (5, 0.7, -4.5), (7, 0.25, 4.5),
      (7, 0.5, -4.5), (7, 0.75, 4.5), (9, 0.4, -4.5), (11, 0.5, 4.5)],
     [(1, 0.5, -8), (3, 0.5, 8), (4, 0.5, -8), (6, 0.5, 8), (8, 0.5, -8), (10, 0.5, 8)], 14),
]

ROAD_WIDTH = 12.0
TRUCK = "/truck"
# The truck's cab collider sits on CAB_LAYER and the level triggers and mines on LEVEL_LAYER
# (tools/scenelib.py); the two layers never meet, so only the chassis collider enters a
# trigger or touches a mine and each is reported once.
# Levels from which the drop-off wakes the relief squad, scouts come out and wrecks stand.
RELIEF_FROM, SCOUTS_FROM, WRECKS_FROM = 3, 4, 6


def clear_spot(route, seg, taken, sides=(13, -13), fractions=(0.5, 0.35, 0.65), clearance=10):
    """A point beside segment `seg` that keeps `clearance` metres from every road segment and
    6 m from the points in `taken`, or None."""
    for side in sides:
        for t in fractions:
            point, yaw = beside(route, seg, t, side)
            if min(seg_distance(point, route[i - 1], route[i]) for i in range(1, len(route))) < clearance:
                continue
            if any(math.hypot(point[0] - q[0], point[1] - q[1]) < 6 for q in taken):
                continue
            return point, yaw
    return None


GATE_AHEAD = 35  # m before a zone's middle
BEND_RADIUS = 15  # m, the road's bends
BEND_STEP = 8  # degrees of a bend per straight piece


def rounded(route):
    """The route's points with each bend replaced by an arc of BEND_RADIUS (smaller where the
    stretches beside it are short), as points BEND_STEP degrees apart."""
    out = [route[0]]
    for i in range(1, len(route) - 1):
        a, b, c = route[i - 1], route[i], route[i + 1]
        h1, h2 = math.radians(heading(a, b)), math.radians(heading(b, c))
        turn = (h2 - h1 + math.pi) % (2 * math.pi) - math.pi
        if abs(turn) < math.radians(1):
            out.append(b)
            continue
        back = min(BEND_RADIUS * math.tan(abs(turn) / 2), 0.45 * math.hypot(b[0] - a[0], b[1] - a[1]),
                   0.45 * math.hypot(c[0] - b[0], c[1] - b[1]))
        radius = back / math.tan(abs(turn) / 2)
        start = (b[0] - math.sin(h1) * back, b[1] - math.cos(h1) * back)
        # The arc's centre lies to the side the road turns to.
        side = 1 if turn > 0 else -1
        centre = (start[0] + math.cos(h1) * radius * side, start[1] - math.sin(h1) * radius * side)
        steps = max(2, int(math.ceil(math.degrees(abs(turn)) / BEND_STEP)))
        for k in range(steps + 1):
            h = h1 + turn * k / steps
            out.append((centre[0] - math.cos(h) * radius * side, centre[1] + math.sin(h) * radius * side))
    out.append(route[-1])
    return out


def zone_gate(name, a, b, board):
    """Two posts, a crossbar with a coloured board and striped ends, GATE_AHEAD before point b
    on the road from a (or at a, on a short stretch), and a stop line 3 m before b."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    t = max(0.0, 1 - GATE_AHEAD / length)
    at = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    line_t = max(0.0, 1 - 3 / length)
    line = (a[0] + (b[0] - a[0]) * line_t, a[1] + (b[1] - a[1]) * line_t)
    yaw = heading(a, b)
    half = ROAD_WIDTH / 2 + 0.8
    gate = obj(name, (at[0], 0, at[1]), (0, r4(yaw), 0), children=[
        mesh("PostL", (-half, 3, 0), (0.4, 6, 0.4), "materials/missions_white.json"),
        mesh("PostR", (half, 3, 0), (0.4, 6, 0.4), "materials/missions_white.json"),
        mesh("Bar", (0, 5.7, 0), (2 * half + 0.4, 0.35, 0.3), "materials/red.json"),
        mesh("Board", (0, 6.7, 0), (6, 1.6, 0.2), board),
        mesh("StripeL", (-half, 1.2, 0), (0.45, 0.5, 0.45), "materials/red.json"),
        mesh("StripeR", (half, 1.2, 0), (0.45, 0.5, 0.45), "materials/red.json"),
    ])
    stop = mesh(f"{name}Line", (line[0], 0.03, line[1]), (ROAD_WIDTH, 0.02, 0.6), "materials/missions_white.json",
                rotation=(0, r4(yaw), 0))
    return obj(f"{name}s", children=[gate, stop])


def level_group(n, row):
    route, pick, cam_switch, mines, obstacles, cruise = row
    children = []
    # Road: one strip along the route with its bends rounded into arcs, laid as straight
    # pieces that meet end to end, and a disc of the road's width at every joint so that the
    # strip turns smoothly instead of showing corners.
    strip = rounded(route)
    for i in range(1, len(strip)):
        a, b = strip[i - 1], strip[i]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        children.append({"template": "campaign_road", "name": f"Road{i}",
                         "position": [r4(mid[0]), 0.01, r4(mid[1])],
                         "rotation": [0, r4(heading(a, b)), 0],
                         "scale": [ROAD_WIDTH, 0.02, r4(length)]})
    for i, p in enumerate(strip[1:-1], 1):
        children.append({"template": "campaign_road", "name": f"Joint{i}", "position": [r4(p[0]), 0.0095, r4(p[1])],
                         "scale": [ROAD_WIDTH, 0.01, ROAD_WIDTH],
                         "overrides": {".": {"components": {"MeshRenderer": {"fields": {"mesh": "primitive:cylinder"}}}}}})
    pick_pt, drop_pt = route[pick], route[-1]
    pick_yaw = heading(route[pick - 1], pick_pt)
    drop_yaw = heading(route[-2], drop_pt)
    children.append(trigger("Cube_Pick", pick_pt, pick_yaw, (ROAD_WIDTH, 4, 6),
                            children=[{"template": "campaign_marker", "name": "PickMarker",
                                       "position": [0, 0, 0]}]))
    children.append(trigger("Cube_Drop", drop_pt, drop_yaw, (ROAD_WIDTH, 4, 6),
                            children=[{"template": "campaign_marker", "name": "DropMarker", "position": [0, 0, 0]},
                                      {"template": "campaign_camp", "name": "Camp",
                                       "position": [0, 0, 14]}]))
    # A gate over the road well ahead of each zone, so that a player sees it in time to slow
    # down, and a painted stop line at the zone's near edge.
    children.append(zone_gate("PickGate", route[pick - 1], pick_pt, "materials/missions_yellow.json"))
    children.append(zone_gate("DropGate", route[-2], drop_pt, "materials/missions_green.json"))
    if n >= RELIEF_FROM:
        # The same volume as the drop-off: entering it wakes the camp's relief squad.
        children.append(trigger("DropWake", drop_pt, drop_yaw, (ROAD_WIDTH, 4, 6), tag="drop"))
    # The start base's firing range, left of the first stretch of road.
    children.append({"template": "campaign_range", "name": "Range", "position": [-14, 0, 34]})
    if cam_switch:
        a = route[pick - 1]
        length = math.hypot(pick_pt[0] - a[0], pick_pt[1] - a[1])
        t = max(0.0, 1 - 12 / length)
        point = (a[0] + (pick_pt[0] - a[0]) * t, a[1] + (pick_pt[1] - a[1]) * t)
        children.append(trigger("CamSwitch", point, pick_yaw, (ROAD_WIDTH, 4, 2), tag="CamSwitch"))
    for k, (seg, t, side) in enumerate(mines, 1):
        (x, z), yaw = beside(route, seg, t, side)
        children.append({"template": "campaign_mine", "name": f"Mine{k}", "layer": LEVEL_LAYER,
                         "position": [r4(x), 0, r4(z)],
                         "overrides": {".": {"components": {"Explosve_Mines": {"fields": {
                             "explosion": {"template": "campaign_explosion"}}}}}}})
    for k, (seg, t, side) in enumerate(obstacles, 1):
        (x, z), yaw = beside(route, seg, t, side)
        children.append({"template": "campaign_obstacle", "name": f"Obstacle{k}", "position": [r4(x), 0, r4(z)],
                         "rotation": [0, r4(yaw), 0]})
    taken = [beside(route, seg, t, side)[0] for seg, t, side in mines + obstacles]
    if n >= SCOUTS_FROM:
        # Two soldiers of the base coming down the road, who walk up to the truck and climb
        # aboard as it reaches them.
        for k, (x, z) in enumerate(((-1.5, 24), (2.0, 31)), 1):
            children.append({"template": "campaign_scout", "name": f"Scout{k}", "position": [x, 0, z],
                             "rotation": [0, 180, 0],
                             "overrides": {".": {"components": {
                                 "moveToPlayer": {"fields": {"target": f"{TRUCK}/Boarding"}},
                                 "LookAtTargetController": {"fields": {"Target": f"{TRUCK}/Boarding"}}}}}})
    if n >= WRECKS_FROM:
        for k, seg in enumerate(range(2, len(route), 2), 1):
            spot = clear_spot(route, seg, taken)
            if spot:
                taken.append(spot[0])
                children.append({"template": "campaign_wreck", "name": f"Wreck{k}",
                                 "position": [r4(spot[0][0]), 0, r4(spot[0][1])],
                                 "rotation": [0, r4(spot[1] + 25 * (-1) ** k), 0]})
    # The army kit around the route: a tree line at the edge, tents and huts, woods and sandbags,
    # clear of the start base's range, the camp beyond the drop-off and the pieces beside the road.
    camp = beside(route, len(route) - 1, 1.0, 0)[0]
    camp = (camp[0] + math.sin(math.radians(drop_yaw)) * 14, camp[1] + math.cos(math.radians(drop_yaw)) * 14)
    no_go = [(-14, 34, 18), (camp[0], camp[1], 22)] + [(x, z, 8) for x, z in taken]
    children.append(kit_scenery("army", 10 + n, [[(0, -14)] + route], lambda p: all(
        math.hypot(p[0] - x, p[1] - z) >= r for x, z, r in no_go), 18, 60, 40 + 2 * n, near=ROAD_WIDTH / 2))
    waypoints = [[p[0], 0, p[1]] for p in route]
    return obj(f"L{n}", components=[comp("LevelRoute", waypoints=waypoints, cruiseSpeed=cruise)],
               children=children, active=False)


def soldier(name, position, yaw=0, walker=True, speed=None):
    o = {"template": "campaign_soldier", "name": name, "position": [r4(v) for v in position],
         "rotation": [0, yaw, 0]}
    if speed is not None:
        o["overrides"] = {".": {"components": {"Passengerscript": {"fields": {"speedMoving": speed}}}}}
    if walker:
        o["components"] = [comp("BoardWhenShown")]
    if not walker:
        o["overrides"] = {".": {"components": {"Passengerscript": {"enabled": False}}}}
    return o


def button(name, anchor, caption, op, color=(0.55, 0.65, 0.35, 1), size=(220, 80), extra=()):
    return obj(name, components=[comp("Button", anchorMin=list(anchor), anchorMax=list(anchor), size=list(size),
                                      position=[0, 0], picture="textures/button.png", color=list(color),
                                      onClick=op if isinstance(op, dict) else
                                      {"object": TRUCK, "component": "Play_Level", "op": op}), *extra],
               children=[obj("Caption", components=[comp("Text", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0],
                                                         text=caption, fontSize=30)])])


def picture_button(name, anchor, picture, binding, extra=(), active=True):
    o = obj(name, components=[comp("Button", anchorMin=list(anchor), anchorMax=list(anchor), size=[110, 55],
                                   position=[0, 0], picture=picture, color=[1, 1, 1, 1], onClick=binding),
                              *extra])
    if not active:
        o["active"] = False
    return o


def window(name, title, title_color, buttons, extra=(), components=(), result=False):
    """A window over the level: an opaque box on a dimmed backdrop over the whole screen, which
    takes every press outside the box, so that while a window is up only its own buttons work
    (not the HUD's pause and sound buttons); the backdrop is modal, so the immediate-mode HUD
    draws under it, dimmed. Buttons are (object name, caption, op[, active]); a button that
    starts hidden stands in the place of the one before it. With `result`, a "Result" line
    under the title takes the run's time and best time (LevelClock)."""
    kids = [text("Title", (0.5, 0.22), (700, 90), title, 54, title_color), *extra]
    slots = sum(1 for _, _, _, *shown in buttons if not shown or shown[0])
    top, step = (0.45, 0.2) if slots <= 3 else (0.38, 0.165)  # four fit one under another
    if result:
        kids.append(text("Result", (0.5, 0.4), (640, 44), "", 24, (1, 0.9, 0.45, 1)))
        top, step = 0.56, 0.165
    slot = 0
    for bname, caption, op, *shown in buttons:
        alternate = bool(shown) and not shown[0]
        b = button(bname, (0.5, top + step * (slot - 1 if alternate else slot)), caption, op)
        if alternate:
            b["active"] = False
        else:
            slot += 1
        kids.append(b)
    box = panel("Box", (0.3, 0.15), (0.7, 0.85), (0.1, 0.12, 0.08, 1), children=kids)
    o = panel(name, (0, 0), (1, 1), (0, 0, 0, 0.35), children=[box], active=False,
              components=[*components, music_duck()])
    o["components"][0]["fields"]["modal"] = True
    return o


def scene():
    levels = [level_group(n, row) for n, row in enumerate(LEVELS, 1)]
    # The squad waits in a line off the road and walks up to the left door at a soldier's pace
    # as each one is shown, so that the boarding fills the time the truck is held.
    pick = [soldier(f"Pick_army_{i}", (-9.0, -0.55, -8.5 + 1.6 * i), 90, speed=1.5) for i in range(1, 6)]
    # The carried squad gets off through the right door and walks into the camp ahead.
    # Play_Level shows each Drop_army_N at the door; the soldier inside it walks off and is
    # gone in the camp, while the holder Play_Level refers to stays.
    drop = [obj(f"Drop_army_{i}", (2.3, -0.55, -3.8), components=[
        comp("LeaveSeat", seat=f"{TRUCK}/Sitting_Army/Seated_{i}")], active=False, children=[{
        "template": "campaign_leaving_soldier", "name": "Soldier", "position": [0, 0, 0],
        "overrides": {".": {"components": {
            "moveFromPlayer": {"fields": {"target": f"{TRUCK}/CampPoint"}},
            "LookAtTargetController": {"fields": {"Target": f"{TRUCK}/CampPoint"}}}}}}]) for i in range(1, 6)]
    # The camp's relief squad, woken by the "drop" trigger: they come from the camp and board.
    relief = [soldier(f"Relief_{i}", (-4.5 - 0.6 * (i % 2), -0.55, 11.0 + 1.8 * i), 180) for i in range(1, 6)]
    seated = [{"template": "campaign_seated_soldier", "name": f"Seated_{i}",
               "position": [-0.85 if i % 2 else 0.85, 0, r4(-1.6 + 0.8 * (i - 1))],
               "rotation": [0, 90 if i % 2 else -90, 0]} for i in range(1, 6)]
    play_level = {f"L{n}": f"/Levels/L{n}" for n in range(1, 16)}
    play_level.update({
        "burner": {"template": "campaign_burner"},
        "before_pick": f"{TRUCK}/before_pick",
        "after_pick": "/Canvas/HUD/after_pick",
        "Sitting_Army": f"{TRUCK}/Sitting_Army",
        "Level_Complete_Window": "/Canvas/Level_Complete_Window",
        "GameOver_Window": "/Canvas/GameOver_Window",
        "ButtonClick": "sounds/click.wav",
        "pauseWindow": "/Canvas/pauseWindow",
        "FailedTask": "/Canvas/HUD/FailedTask",
    })
    for i in range(1, 6):
        play_level[f"Pick_army_{i}"] = f"{TRUCK}/before_pick/Pick_army_{i}"
        play_level[f"Drop_army_{i}"] = f"{TRUCK}/Drop_army_{i}"
    walkers = {f"objmale{i}": f"{TRUCK}/before_pick/Pick_army_{i}" for i in range(1, 6)}
    walkers.update({f"objarmi{i}": f"{TRUCK}/Relief_{i}" for i in range(1, 6)})
    walkers.update({"TarnMainCam": "/ChaseCamera", "MainCam": f"{TRUCK}/MainCam"})

    truck = {
        "template": "army_truck", "name": "truck", "position": [0, 0.6, 0],
        "components": [comp("Play_Level", **play_level), comp("collsion", **walkers), comp("Autopilot"), comp("VehicleReset"),
                       comp("GameOverReason", reason="/Canvas/GameOver_Window/Box/Reason",
                            crashEffect={"template": "campaign_burner"})],
        "children": [
            obj("Door1", (-1.6, -0.55, -3.8)),
            obj("Door2", (1.6, -0.55, -3.8)),
            # Shown as the squad boards: the sound of their climbing aboard starts with it.
            obj("Sitting_Army", (0, 0, -1.15), children=seated, active=False,
                components=[comp("AudioSource", clip="sounds/boarding.wav", spatial=True, volume=0.8)]),
            # Shown until the squad has boarded: the hint and the soldiers waiting at the pick-up
            # point (those that did not walk to the doors go when the squad sits on the truck).
            obj("before_pick", children=[
                text("Hint", (0.5, TOP_LINE_Y), (900, 60), "Follow the yellow arrow to the squad's gate", 30), *pick]),
            *drop,
            *relief,
            obj("CampPoint", (4, -0.55, 24)),
            # The guide arrow over the cab, pointing at the pick-up and then at the drop-off.
            obj("GuideArrow", (0, 3.3, 0.5), components=[comp("LookAtTargetController", smooth=True, damping=8),
                                                       comp("GuideArrow", arrow=f"{TRUCK}/GuideArrow/Arrow", aim="/GuideAim")],
                children=[obj("Arrow", children=[
                    mesh("Shaft", (0, 0, -0.7), (0.7, 0.3, 2.4), "materials/missions_yellow.json"),
                    mesh("Head", (0, 0, 0.7), (1.5, 0.3, 1.5), "materials/missions_yellow.json", rotation=(0, 45, 0)),
                ])]),
            # Where the scouts walk to: the middle of the truck at ground level (they climb on
            # as they touch its side).
            obj("Boarding", (0, -0.55, 0)),
            # The boarding camera looks at the boarding point with the world's up, so that its
            # horizon stays level however the truck stands.
            obj("MainCam", (-11, 3.2, -9), (10, 50, 0),
                [comp("Camera", fieldOfView=55, depth=2, backgroundColor=[0.55, 0.7, 0.9, 1]),
                 comp("LookAtTargetController", Target=f"{TRUCK}/Boarding", smooth=False)], active=False),
        ],
    }
    # The squad's progress: waiting at the gate while the soldiers board one by one, then the
    # drive to the camp, then the squad leaving.
    progress = hud_line("Progress", (0.2055, 0.225), (470, 44), font=24, components=[comp(
        "ProgressCounter", text="/Canvas/HUD/Progress/Text",
        steps=[f"{TRUCK}/before_pick/Pick_army_1", "/Canvas/HUD/after_pick", f"{TRUCK}/Drop_army_1"],
        lines=["Drive to the squad's gate", "Squad boarding {a}/{A}: wait at the gate",
               "Squad on board: drive to the camp", "Squad leaving {b}/{B}: wait at the camp"],
        countA=[f"{TRUCK}/before_pick/Pick_army_{i}" for i in range(1, 6)],
        countB=[f"{TRUCK}/Drop_army_{i}" for i in range(1, 6)])])
    clock = level_clock(["/Canvas/Level_Complete_Window"], ["/Canvas/GameOver_Window"], levelFrom="Play_Level",
                        title="/Canvas/HUD/LevelTitle", titleSeconds=4)
    canvas = obj("Canvas", components=[clock], children=[
        obj("HUD", children=[
            progress,
            # The level's number for its first seconds, on the HUD's dark band: below the progress
            # line (whose band reaches x 498 and 184 pixels down), and kept clear of the target
            # marker (navigation's clear_of).
            obj("LevelTitle", components=[
                comp("Image", anchorMin=[0.5, 0.31], anchorMax=[0.5, 0.31], size=[300, 72], color=[0.06, 0.08, 0.06, 0.7],
                     takesPresses=False),
                comp("Text", anchorMin=[0.5, 0.31], anchorMax=[0.5, 0.31], size=[300, 72], text="", fontSize=46,
                     color=[0.95, 0.85, 0.35, 1])]),
            text("after_pick", (0.5, TOP_LINE_Y), (900, 60), "Follow the arrow to the camp's green gate", 30, active=False),
            text("FailedTask", (0.5, 0.3), (900, 80), "Pick up the squad first!", 48, (1, 0.3, 0.25, 1), False),
            button("PauseButton", (0.95, 0.07), "II", "pause", (0.4, 0.45, 0.35, 1), (90, 70), [level_pause("/Canvas/pauseWindow/Box/Resume")]),
            # The sound switch: the speaker button shows SoundOff, which mutes everything while
            # it is shown and hides itself when pressed.
            picture_button("SoundButton", (0.86, 0.07), "textures/menu/sound_on.png",
                           {"object": "/Canvas/HUD/SoundOff", "component": "GameObject", "op": "SetActive",
                            "args": [True]}, [comp("SpeakerSwitch", offState="/Canvas/HUD/SoundOff")]),
            picture_button("SoundOff", (0.86, 0.07), "textures/menu/sound_off.png",
                           {"object": "/Canvas/HUD/SoundOff", "component": "GameObject", "op": "SetActive",
                            "args": [False]}, [comp("audio_on_off")], active=False),
        ]),
        window("pauseWindow", "Paused", (0.95, 0.9, 0.7, 1),
               [("Resume", "Resume", "resume"), ("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu"),
                settings_button()]),
        # After level 15 the window is the finale: its message, and a replay where Next would
        # lead past the last level.
        window("Level_Complete_Window", "Level Complete", (0.6, 0.95, 0.5, 1),
               [("Next", "Next Level", "next_Level"), ("Replay", "From Level 1", {"object": "/Canvas/Level_Complete_Window", "component": "CampaignFinale",
                                             "op": "playAgain"}, False),
                ("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu")],
               [text("Finale", (0.5, 0.33), (490, 50), "Campaign complete: every squad is home!", 26,
                     (1, 0.85, 0.35, 1), active=False)],
               [comp("CampaignFinale", nextButton="/Canvas/Level_Complete_Window/Box/Next",
                     replayButton="/Canvas/Level_Complete_Window/Box/Replay",
                     finaleMessage="/Canvas/Level_Complete_Window/Box/Finale", mission=TRUCK)], result=True),
        window("GameOver_Window", "Game Over", (1, 0.4, 0.3, 1),
               [("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu")],
               [text("Reason", (0.5, 0.33), (640, 50), "", 30, (0.95, 0.9, 0.85, 1))], result=True),
        settings_window(),
    ])
    return {
        "name": "Campaign: fifteen army transport levels (written by tools/gen_campaign_levels.py)",
        "objects": [
            obj("Physics", components=[comp("PhysicsSettings", ignoreLayerPairs=[[CAB_LAYER, LEVEL_LAYER]])]),
            obj("Sun", rotation=(50, -30, 0),
                components=[comp("Light", intensity=1, ambientColor=[0.35, 0.37, 0.42, 1])]),
            obj("Ground", components=[comp("TerrainCollider")], children=[
                mesh("GroundPlane", (0, -0.05, 300), (900, 0.1, 1000), "materials/army_grass.json")]),
            obj("Levels", children=levels),
            obj("GuideAim"),
            obj("AdBanner", components=[comp("BannerHider")]),
            truck,
            {"template": "chase_camera", "name": "ChaseCamera", "position": [0, 2.5, -8],
             "overrides": {".": {"components": {
                 "Camera": {"fields": {"backgroundColor": [0.55, 0.7, 0.9, 1]}},
                 "CarCameraScript": {"fields": {"car": TRUCK, "distance": 13, "height": 5}}}}}},
            navigation(clear_of=["/Canvas/HUD/LevelTitle"]),
            canvas,
        ],
    }


# [SECTION] Templates

OLIVE, OLIVE_DARK, SKIN, DARK = ("materials/army_olive.json", "materials/army_olive_dark.json",
                                 "materials/army_bench.json", "materials/army_tyre.json")


def soldier_body():
    """A soldier of boxes, 1.85 m tall, jointed at the hips ("Body"),
    the shoulders and the legs, so that the clips below can swing them. Boxes keep a squad of
    soldiers cheap to draw (a round primitive costs as much as dozens of boxes)."""
    limb = lambda name, x, y, length, thick, material, extra=(): obj(
        name, (x, y, 0), children=[mesh("Shape", (0, -length / 2, 0), (thick, length, thick), material), *extra])
    rifle = mesh("Rifle", (0.02, -0.62, 0.1), (0.07, 0.92, 0.09), DARK)
    return [obj("Body", (0, 0.92, 0), children=[
        mesh("Torso", (0, 0.33, 0), (0.5, 0.62, 0.3), OLIVE),
        mesh("Head", (0, 0.8, 0), (0.24, 0.27, 0.24), SKIN),
        mesh("Helmet", (0, 0.95, 0), (0.34, 0.12, 0.36), OLIVE_DARK),
        limb("ArmL", -0.32, 0.6, 0.62, 0.13, OLIVE),
        limb("ArmR", 0.32, 0.6, 0.62, 0.13, OLIVE, [rifle]),
        limb("LegL", -0.13, 0.02, 0.92, 0.17, OLIVE_DARK),
        limb("LegR", 0.13, 0.02, 0.92, 0.17, OLIVE_DARK),
    ])]


def key(t, rotation=None, position=None):
    k = {"t": t}
    if rotation is not None:
        k["rotation"] = rotation
    if position is not None:
        k["position"] = position
    return k


def swing(path, angle, length, phase=1):
    return {"path": path, "keys": [key(0, [phase * angle, 0, 0]), key(length / 2, [-phase * angle, 0, 0]),
                                   key(length, [phase * angle, 0, 0])]}


def soldier_clips():
    def walk(name, length, legs, arms, bob):
        return {"name": name, "length": length, "loop": True, "tracks": [
            swing("Body/LegL", legs, length), swing("Body/LegR", legs, length, -1),
            swing("Body/ArmL", arms, length, -1), swing("Body/ArmR", arms, length),
            {"path": "Body", "keys": [key(0, position=[0, 0.92, 0]), key(length / 4, position=[0, 0.92 + bob, 0]),
                                      key(length / 2, position=[0, 0.92, 0]),
                                      key(3 * length / 4, position=[0, 0.92 + bob, 0]),
                                      key(length, position=[0, 0.92, 0])]}]}
    fire = {"name": "Fire_standing", "length": 0.3, "loop": True, "tracks": [
        {"path": "Body/ArmR", "keys": [key(0, [-88, 0, 0]), key(0.06, [-98, 0, 0]), key(0.3, [-88, 0, 0])]},
        {"path": "Body/ArmL", "keys": [key(0, [-80, 25, 0])]},
        {"path": "Body/LegL", "keys": [key(0, [-12, 0, 0])]}, {"path": "Body/LegR", "keys": [key(0, [10, 0, 0])]},
        {"path": "Body", "keys": [key(0, [0, 0, 0], [0, 0.92, 0])]}]}
    reload = {"name": "Reload_squat", "length": 1.6, "loop": False, "tracks": [
        {"path": "Body", "keys": [key(0, position=[0, 0.92, 0]), key(0.3, position=[0, 0.55, 0]),
                                  key(1.3, position=[0, 0.55, 0]), key(1.6, position=[0, 0.92, 0])]},
        {"path": "Body/LegL", "keys": [key(0, [0, 0, 0]), key(0.3, [-85, 0, 0]), key(1.3, [-85, 0, 0]),
                                       key(1.6, [0, 0, 0])]},
        {"path": "Body/LegR", "keys": [key(0, [0, 0, 0]), key(0.3, [70, 0, 0]), key(1.3, [70, 0, 0]),
                                       key(1.6, [0, 0, 0])]},
        {"path": "Body/ArmR", "keys": [key(0, [0, 0, 0]), key(0.4, [-50, 30, 0]), key(0.9, [-65, -10, 0]),
                                       key(1.6, [0, 0, 0])]},
        {"path": "Body/ArmL", "keys": [key(0, [0, 0, 0]), key(0.5, [-40, -20, 0]), key(1.6, [0, 0, 0])]}]}
    return [walk("walk", 1.0, 28, 22, 0.03), walk("maleWalk", 0.8, 34, 26, 0.05), fire, reload]


def animation(clip=None):
    return comp("Animation", clips=soldier_clips(), clip=clip or "", playAutomatically=clip is not None)


def walker_body():
    """The kinematic body and trigger volume that let a walking soldier touch a trigger."""
    return [comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("BoxCollider", center=[0, 0.9, 0], size=[0.7, 1.8, 0.7], isTrigger=True)]


def soldier_template(comment, components, tag="Soldier"):
    return {"name": "Soldier", "tag": tag, "comment": comment, "components": components,
            "children": soldier_body()}


def camp_template():
    tents = [mesh("Tent1", (-7, 0, 0), (0.85, 1, 0.87), SCENERY, "tent"),
             mesh("Tent2", (7, 0, 2), (0.85, 1, 0.87), SCENERY, "tent"),
             mesh("Tent3", (0, 0, 6), (1, 1.25, 0.87), SCENERY, "tent")]
    radio = obj("Radio", (-3.5, 0, 0.5), components=[
        comp("AudioSource", loop=False, playOnAwake=False, spatial=True, volume=1),
        comp("SoundManager", clips=["sounds/radio_1.wav", "sounds/radio_2.wav", "sounds/radio_3.wav"])],
        children=[mesh("Table", (0, 0.4, 0), (1.2, 0.8, 0.7), "materials/army_bench.json"),
                  mesh("Set", (0, 0.98, 0), (0.5, 0.36, 0.3), OLIVE_DARK),
                  mesh("Antenna", (0.18, 1.7, 0), (0.03, 1.1, 0.03), DARK)])
    return {"name": "Camp", "tag": "Camp", "comment": "the camp behind the drop-off point: its trigger volume takes "
            "in the soldiers who walk into it; tents and a radio",
            "components": [comp("BoxCollider", center=[0, 1.5, 6], size=[30, 3, 14], isTrigger=True)],
            "children": [*tents, radio]}


def range_template():
    targets = [mesh(f"Target{i}", (-14, 1.0, 3 * i), (0.15, 1.6, 1.0), "materials/army_canvas.json")
               for i in range(1, 3)]
    troopers = [{"template": "campaign_trooper", "name": f"Trooper{i}", "position": [0, 0, 3 * i],
                 "rotation": [0, -90, 0]} for i in range(1, 3)]
    return {"name": "Range", "comment": "the base's firing range: two troopers firing at targets",
            "children": [mesh("Sandbags", (-1.2, 0, 4.5), (7 / 3, 0.95, 2), SCENERY, "sandbags", rotation=(0, 90, 0)),
                         *troopers, *targets]}


def wreck_template():
    """A burnt-out truck. The root carries the renderer that the clean-up watches."""
    return {"name": "Wreck", "position": [0, 0, 0], "comment": "a burnt-out truck beside the road; it clears "
            "itself away 6 seconds after it has been seen and left the view",
            "components": [comp("MeshRenderer", mesh="meshes/truck_chassis.obj", materials=[DARK]),
                           comp("BoxCollider", center=[0, 0.9, 0], size=[2.4, 1.8, 5.6]), comp("Destroyer")],
            "children": [mesh("Hull", (0, 0.75, -0.6), (1.1, 1.43, 0.64), DARK, "truck_chassis"),
                         mesh("Cab", (0, 1.35, 1.9), (0.96, 1.15, 0.84), "materials/army_olive_dark.json", "truck_cab"),
                         mesh("Wheel1", (-1.1, 0.4, 1.6), (0.8, 0.16, 0.8), DARK, "cylinder", [0, 0, 90]),
                         mesh("Wheel2", (1.1, 0.4, -1.8), (0.8, 0.16, 0.8), DARK, "cylinder", [0, 0, 90])]}


def obstacle_template():
    """A deadly road block: a striped barrier between two steel hedgehogs, with a wreck burning
    behind it, so that it reads as something to keep well clear of. The collider covers it all."""
    steel, stripe = "materials/army_tyre.json", "materials/red.json"
    kids = [mesh("Barrier", (0, 0.55, 0), (2.6, 1.1, 0.5), "materials/missions_white.json", "barrier", rotation=(0, 90, 0))]
    for k, z in enumerate((-1.0, -0.35, 0.3, 0.95)):
        kids.append(mesh(f"Stripe{k + 1}", (0, 0.55, z), (0.52, 1.12, 0.3), stripe))
    for side, z in (("A", -1.9), ("B", 1.9)):
        kids.append(mesh(f"Hedgehog{side}", (0, 0, z), (1, 1, 1), steel, "hedgehog"))
    kids.append(mesh("Wreck", (1.4, 0.35, 0), (1.0, 0.7, 1.8), DARK, rotation=(0, 20, 8)))
    kids.append({"template": "campaign_burner", "name": "Fire", "position": [1.4, 0.7, 0]})
    return {"name": "Barrier", "tag": "GameOver", "comment": "a deadly road block beside the road: a striped "
            "barrier, steel hedgehogs and a burning wreck",
            "components": [comp("BoxCollider", center=[0, 0.7, 0], size=[2.4, 1.4, 4.6])], "children": kids}


TEMPLATES = {
    "campaign_road": {"name": "RoadPiece", "comment": "a straight piece of road; the instance scales it to width x "
                      "0.02 x length", "components": [comp("MeshRenderer", mesh="meshes/road_slab.obj",
                                                           materials=["materials/army_road.json"])]},
    "campaign_soldier": soldier_template(
        "a soldier who walks to the truck's nearer door and boards it when woken",
        [comp("Passengerscript", speedMoving=2.5, Gender="Male"), animation()]),
    "campaign_leaving_soldier": soldier_template(
        "a soldier who gets off the truck and walks to a point in the camp, vanishing in it",
        [comp("moveFromPlayer", speed=3.5), comp("DestroyAtDrop"), *walker_body(), animation("maleWalk"),
         comp("LookAtTargetController", smooth=False)]),
    "campaign_scout": soldier_template(
        "a scout who walks out to the truck and climbs aboard when it reaches him",
        [comp("moveToPlayer", speed=2.0), comp("Destroy"), *walker_body(), animation("maleWalk"),
         comp("LookAtTargetController", smooth=False)]),
    "campaign_trooper": soldier_template(
        "a trooper at practice: fires standing, reloads squatting; a volley is heard as he starts",
        [comp("TroopsFiring", model="."), comp("firing_sound", sound="sounds/volley.wav"), animation()]),
    "campaign_camp": camp_template(),
    "campaign_range": range_template(),
    "campaign_wreck": wreck_template(),
    "campaign_obstacle": obstacle_template(),
}


def main(argv):
    root = assets_root(argv)
    write_settings_template(root)
    for name, data in TEMPLATES.items():
        write_json(os.path.join(root, "templates", f"{name}.json"), data)
    path = os.path.join(root, "scenes", "campaign", "campaign.json")
    data = scene()
    add_terrain(data, "campaign", [row[0] for row in LEVELS], root=root)
    write_json(path, with_music(data))
    write_pending_meshes(root)
    print(f"wrote {os.path.relpath(path)}: {len(LEVELS)} levels, and {len(TEMPLATES)} templates")


if __name__ == "__main__":
    main(sys.argv[1:])
