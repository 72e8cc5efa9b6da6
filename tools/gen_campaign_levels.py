#!/usr/bin/env python3
"""Writes the campaign scene (assets/scenes/campaign/campaign.json) from the level table below.

Run from anywhere: python3 tools/gen_campaign_levels.py. Standard library only.

Every level starts where the truck stands (the origin, facing +z). A level's route is a
list of road points (x, z) in metres, driven in order; the pick-up point is the route point
at index PICK and the drop-off point is the last one. Mines and "GameOver" obstacles stand
beside the route, placed as (segment, fraction along it, sideways offset from the middle of
the road; positive is to the right when driving). Levels with a camera-switch boarding have
a "CamSwitch" trigger just before the pick-up point: the fixed boarding camera shows the
squad walking to the truck's doors.
"""

import json
import math
import os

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


def r4(v):
    return round(v, 4)


def heading(a, b):
    """Yaw (degrees) of the direction from a to b; 0 is +z, 90 is +x."""
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def beside(route, seg, t, side):
    """The point `side` metres to the right of the route's segment `seg` at fraction t."""
    a, b = route[seg - 1], route[seg]
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    ux, uz = dx / length, dz / length
    # Right of the driving direction (x right, z forward): (uz, -ux).
    return (a[0] + dx * t + uz * side, a[1] + dz * t - ux * side), heading(a, b)


def obj(name, position=(0, 0, 0), rotation=None, components=None, children=None, **extra):
    o = {"name": name, "position": [r4(v) for v in position]}
    if rotation is not None:
        o["rotation"] = [r4(v) for v in rotation]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def box_mesh(name, position, scale, material):
    return obj(name, position, scale=[r4(v) for v in scale],
               components=[comp("MeshRenderer", mesh="primitive:box", materials=[material])])


def trigger(name, point, yaw, size, tag=None, children=None):
    o = obj(name, (point[0], 0, point[1]), (0, yaw, 0),
            [comp("BoxCollider", center=[0, size[1] / 2, 0], size=list(size), isTrigger=True)], children)
    o["tag"] = tag or name
    return o


def level_group(n, row):
    route, pick, cam_switch, mines, obstacles, cruise = row
    children = []
    # Road: one piece per segment, long enough to overlap its neighbours at the bends.
    for i in range(1, len(route)):
        a, b = route[i - 1], route[i]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        children.append({"template": "campaign_road", "name": f"Road{i}",
                         "position": [r4(mid[0]), 0.01 + 0.002 * (i % 2), r4(mid[1])],
                         "rotation": [0, r4(heading(a, b)), 0],
                         "scale": [ROAD_WIDTH, 0.02, r4(length + ROAD_WIDTH * 0.9)]})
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
    if cam_switch:
        a = route[pick - 1]
        length = math.hypot(pick_pt[0] - a[0], pick_pt[1] - a[1])
        t = max(0.0, 1 - 12 / length)
        point = (a[0] + (pick_pt[0] - a[0]) * t, a[1] + (pick_pt[1] - a[1]) * t)
        children.append(trigger("CamSwitch", point, pick_yaw, (ROAD_WIDTH, 4, 2), tag="CamSwitch"))
    for k, (seg, t, side) in enumerate(mines, 1):
        (x, z), yaw = beside(route, seg, t, side)
        children.append({"template": "campaign_mine", "name": f"Mine{k}", "position": [r4(x), 0, r4(z)],
                         "overrides": {".": {"components": {"Explosve_Mines": {"fields": {
                             "explosion": {"template": "campaign_explosion"}}}}}}})
    for k, (seg, t, side) in enumerate(obstacles, 1):
        (x, z), yaw = beside(route, seg, t, side)
        children.append({"template": "campaign_obstacle", "name": f"Obstacle{k}", "position": [r4(x), 0, r4(z)],
                         "rotation": [0, r4(yaw), 0]})
    waypoints = [[p[0], 0, p[1]] for p in route]
    return obj(f"L{n}", components=[comp("LevelRoute", waypoints=waypoints, cruiseSpeed=cruise)],
               children=children, active=False)


def soldier(name, position, yaw=0, walker=True):
    o = {"template": "campaign_soldier", "name": name, "position": [r4(v) for v in position],
         "rotation": [0, yaw, 0]}
    if not walker:
        o["overrides"] = {".": {"components": {"Passengerscript": {"enabled": False}}}}
    return o


def text(name, anchor, size, caption, font, color=(1, 1, 1, 1), active=True):
    o = obj(name, components=[comp("Text", anchorMin=list(anchor), anchorMax=list(anchor), size=list(size),
                                   position=[0, 0], text=caption, fontSize=font, color=list(color))])
    if not active:
        o["active"] = False
    return o


def button(name, anchor, caption, op, color=(0.55, 0.65, 0.35, 1), size=(220, 80)):
    return obj(name, components=[comp("Button", anchorMin=list(anchor), anchorMax=list(anchor), size=list(size),
                                      position=[0, 0], picture="textures/button.png", color=list(color),
                                      onClick={"object": TRUCK, "component": "Play_Level", "op": op})],
               children=[obj("Caption", components=[comp("Text", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0],
                                                         text=caption, fontSize=30)])])


def window(name, title, title_color, buttons):
    kids = [text("Title", (0.5, 0.22), (700, 90), title, 54, title_color)]
    for i, (bname, caption, op) in enumerate(buttons):
        kids.append(button(bname, (0.5, 0.45 + 0.2 * i), caption, op))
    return obj(name, components=[comp("Panel", anchorMin=[0.3, 0.15], anchorMax=[0.7, 0.85], size=[0, 0],
                                      color=[0.1, 0.12, 0.08, 0.88])], children=kids, active=False)


def scene():
    levels = [level_group(n, row) for n, row in enumerate(LEVELS, 1)]
    pick = [soldier(f"Pick_army_{i}", (-5.0, -0.55, -7.5 + 1.6 * i), 90) for i in range(1, 6)]
    drop = [soldier(f"Drop_army_{i}", (5.0, -0.55, -7.5 + 1.6 * i), -90, walker=True) for i in range(1, 6)]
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
    walkers.update({f"objarmi{i}": f"{TRUCK}/Drop_army_{i}" for i in range(1, 6)})
    walkers.update({"TarnMainCam": "/ChaseCamera", "MainCam": f"{TRUCK}/MainCam"})

    truck = {
        "template": "army_truck", "name": "truck", "position": [0, 0.6, 0],
        "components": [comp("Play_Level", **play_level), comp("collsion", **walkers), comp("Autopilot")],
        "children": [
            obj("Door1", (-1.6, -0.55, -3.8)),
            obj("Door2", (1.6, -0.55, -3.8)),
            obj("Sitting_Army", (0, 0, -1.15), children=seated, active=False),
            # Shown until the squad has boarded: the hint and the soldiers waiting at the pick-up
            # point (those that did not walk to the doors go when the squad sits on the truck).
            obj("before_pick", children=[
                text("Hint", (0.5, 0.07), (900, 60), "Drive to the flag and pick up the squad", 34), *pick]),
            *drop,
            obj("MainCam", (-11, 3.2, -9), (10, 50, 0),
                [comp("Camera", fieldOfView=55, depth=2, backgroundColor=[0.55, 0.7, 0.9, 1])], active=False),
        ],
    }
    canvas = obj("Canvas", children=[
        obj("HUD", children=[
            text("after_pick", (0.5, 0.07), (900, 60), "Take the squad to the camp", 34, active=False),
            text("FailedTask", (0.5, 0.3), (900, 80), "Pick up the squad first!", 48, (1, 0.3, 0.25, 1), False),
            button("PauseButton", (0.95, 0.07), "II", "pause", (0.4, 0.45, 0.35, 1), (90, 70)),
        ]),
        window("pauseWindow", "Paused", (0.95, 0.9, 0.7, 1),
               [("Resume", "Resume", "resume"), ("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu")]),
        window("Level_Complete_Window", "Level Complete", (0.6, 0.95, 0.5, 1),
               [("Next", "Next Level", "next_Level"), ("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu")]),
        window("GameOver_Window", "Game Over", (1, 0.4, 0.3, 1),
               [("Restart", "Restart", "restart"), ("Menu", "Menu", "goToMenu")]),
    ])
    return {
        "name": "Campaign: fifteen army transport levels (written by tools/gen_campaign_levels.py)",
        "objects": [
            obj("Sun", rotation=(50, -30, 0),
                components=[comp("Light", intensity=1, ambientColor=[0.35, 0.37, 0.42, 1])]),
            obj("Ground", components=[comp("TerrainCollider")], children=[
                box_mesh("GroundPlane", (0, -0.05, 300), (900, 0.1, 1000), "materials/army_grass.json")]),
            obj("Levels", children=levels),
            truck,
            {"template": "chase_camera", "name": "ChaseCamera", "position": [0, 2.5, -8],
             "overrides": {".": {"components": {
                 "Camera": {"fields": {"backgroundColor": [0.55, 0.7, 0.9, 1]}},
                 "CarCameraScript": {"fields": {"car": TRUCK, "distance": 13, "height": 5}}}}}},
            canvas,
        ],
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    path = os.path.join(root, "scenes", "campaign", "campaign.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print(f"wrote {os.path.relpath(path)}: {len(LEVELS)} levels")


if __name__ == "__main__":
    main()
