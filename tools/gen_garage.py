#!/usr/bin/env python3
"""Writes the garage game: its build (assets/builds/garage.json), the menu scene, twelve driving
levels, the vehicle-selection scene and the paint shop (assets/scenes/garage/), the five
vehicle templates and the materials they use. Run from anywhere:
python3 tools/gen_garage.py [--out ASSETS_DIR].

Scene list: 0 "main_menu", 1-12 the levels (level n is scene n, as the selection screens load
them), 13 "CarSelectionScene", 14 "PaintShop".

Every level holds the five vehicles ("Vehicle1" ... "Vehicle5", only the first active) and their
chase cameras ("Cam1" ... "Cam5") under the switcher cars_active on "/Cars"; each vehicle
carries comp_fail, game_play and CarCollide and drives into the solid "Finish" block at the end
of the level's route; hazards beside the road are tagged "sad". The root object "Level" carries
the LevelRoute that the autopilot follows.

A route is a list of points (x, z) in metres; hazards are (segment, fraction along it, sideways
offset; positive is to the right when driving).
"""

import math
import sys

from scenelib import replays_button, replays_window
from scenelib import kit_piece, kit_scenery, with_terrain, with_time_of_day, write_pending_meshes
from scenelib import (centred, is_level, pause_button, with_music, music_duck, CLICK, ad_manager, MORE_GAMES_URL, SKY, Rng, beside, bends, bind, build_file, button, camera, chase_camera, comp,
                      ground, house, image, instance, mesh, obj, panel, physics, r4, road_pieces, route_bounds,
                      route_distance, scatter, set_active, solid, sun, text, tree, vec, window, write_json,
                      assets_root,
                      settings_button, settings_window, write_settings_template, navigation, widget, fail_cause, level_clock,
                      progress_line)

SCENE_DIR = "scenes/garage"
G = "materials/garage_"
ROAD, DIRT, SNOW, SAND, NIGHT_GROUND = G + "asphalt.json", G + "dirt.json", G + "snow.json", G + "sand.json", \
    G + "night_ground.json"
GRASS = "materials/army_grass.json"
WHITE, RED, YELLOW, STEEL, DARK = G + "white.json", G + "red.json", G + "yellow.json", G + "steel.json", \
    "materials/army_tyre.json"
TRUNK, LEAVES, WALL, ROOF = G + "trunk.json", G + "leaves.json", G + "wall.json", G + "roof.json"
CHECKER = G + "checker.json"
NIGHT_SKY = [0.05, 0.06, 0.12, 1]

# [SECTION] The palette and the five vehicles

# One palette for every vehicle: body and wheels take entries by "selectedBody" (default 0)
# and "selectedWheel" (default 4).
PALETTE = [
    ("red", [0.8, 0.12, 0.1, 1]), ("blue", [0.15, 0.3, 0.8, 1]), ("yellow", [0.95, 0.78, 0.1, 1]),
    ("green", [0.2, 0.6, 0.2, 1]), ("silver", [0.75, 0.76, 0.78, 1]), ("black", [0.08, 0.08, 0.09, 1]),
    ("orange", [0.95, 0.45, 0.08, 1]), ("purple", [0.5, 0.2, 0.65, 1]), ("white", [0.94, 0.94, 0.92, 1]),
    ("olive", [0.33, 0.38, 0.2, 1]),
]
COLORS = [f"{G}paint_{name}.json" for name, _ in PALETTE]
CAR_WHEELS = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]
TRUCK_WHEELS = ["WheelFL", "WheelFR", "WheelML", "WheelMR", "WheelRL", "WheelRR"]


def paint(body_parts, wheels=CAR_WHEELS):
    """The palette on the body parts and on the wheels' hubs (the tyres stay black)."""
    return comp("SetSelectedCar", colors=COLORS, body=list(body_parts), wheel=[f"{w}/Visual/Hub" for w in wheels])


def renderer(material):
    return {"components": {"MeshRenderer": {"fields": {"materials": [material]}}}}


def cabin(position, scale):
    """The small car's cabin and its windows moved and resized together."""
    place = {"position": list(position), "scale": list(scale)}
    return {"Body/Roof": place, "Body/Glass": place}


# (template, title, base, how it differs). Tuning is kept near the base's, which the vehicle
# tests drive; each differs in mass, engine, top speed and steering.
def truck_template():
    return {"template": "army_truck", "name": "GarageTruck",
            "comment": "vehicle 1: the army truck, heavy and steady",
            "components": [paint(["Body/Cab/CabBox", "Body/Cab/Bonnet", "Body/CargoBed/Canopy"], TRUCK_WHEELS)]}


def jeep_template():
    return {"template": "small_car", "name": "GarageJeep",
            "comment": "vehicle 2: an open jeep with a roll bar and a spare wheel, quick to steer",
            "overrides": {
                ".": {"components": {
                    "Rigidbody": {"fields": {"mass": 1400}},
                    "CarControleScript": {"fields": {"maxTorque": 560, "topSpeed": 105, "lowSpeedSteerAngel": 34}}}},
                "Body/Roof": {"active": False},
                "Body/Glass": {"active": False}},
            "components": [paint(["Body/Shell", "JeepParts/Tub"])],
            "children": [obj("JeepParts", children=[
                mesh("Tub", (0, 0.95, -0.6), (1.72, 0.45, 1.8), DARK),
                mesh("RollBar", (0, 1.45, -0.4), (1.6, 0.1, 0.1), STEEL),
                mesh("RollL", (-0.78, 1.2, -0.4), (0.1, 0.55, 0.1), STEEL),
                mesh("RollR", (0.78, 1.2, -0.4), (0.1, 0.55, 0.1), STEEL),
                mesh("Screen", (0, 1.2, 0.55), (1.6, 0.45, 0.06), G + "glass.json"),
                mesh("Spare", (0, 0.85, -2.1), (0.6, 0.2, 0.6), DARK, "cylinder", (90, 0, 0))])]}


def pickup_template():
    return {"template": "small_car", "name": "GaragePickup",
            "comment": "vehicle 3: a pickup with a long open bed, strong and slower",
            "overrides": {
                ".": {"components": {
                    "Rigidbody": {"fields": {"mass": 1300}},
                    "CarControleScript": {"fields": {"maxTorque": 600, "topSpeed": 95, "lowSpeedSteerAngel": 28}}}},
                **cabin((0, 1.2, 0.5), (1, 1, 0.7))},
            "components": [paint(["Body/Shell", "Body/Roof", "PickupBed/BedL", "PickupBed/BedR", "PickupBed/Tail"])],
            "children": [obj("PickupBed", children=[
                mesh("BedL", (-0.82, 1.05, -1.2), (0.08, 0.4, 1.7), WHITE),
                mesh("BedR", (0.82, 1.05, -1.2), (0.08, 0.4, 1.7), WHITE),
                mesh("Tail", (0, 1.05, -2.05), (1.72, 0.4, 0.08), WHITE),
                mesh("Load", (0, 1.0, -1.1), (1.2, 0.4, 1.0), G + "wood.json")])]}


def sports_template():
    return {"template": "small_car", "name": "GarageSports",
            "comment": "vehicle 4: a low sports car with a spoiler, light and fast",
            "overrides": {
                ".": {"components": {
                    "Rigidbody": {"fields": {"mass": 1050}},
                    "CarControleScript": {"fields": {"maxTorque": 620, "topSpeed": 150, "highSpeedSteerAngel": 4}}}},
                **cabin((0, 0.95, -0.2), (0.97, 0.56, 0.75))},
            "components": [paint(["Body/Shell", "Body/Roof", "Spoiler/Wing"])],
            "children": [obj("Spoiler", children=[
                mesh("Wing", (0, 1.15, -1.85), (1.6, 0.06, 0.4), WHITE),
                mesh("StandL", (-0.6, 0.95, -1.85), (0.06, 0.35, 0.1), DARK),
                mesh("StandR", (0.6, 0.95, -1.85), (0.06, 0.35, 0.1), DARK),
                mesh("Stripe", (0, 0.83, 0.9), (0.3, 0.02, 1.6), WHITE)])]}


def bus_template():
    return {"template": "army_truck", "name": "GarageBus",
            "comment": "vehicle 5: a school bus, long and slow, on the truck's running gear",
            "overrides": {
                ".": {"components": {
                    "CarControleScript": {"fields": {"topSpeed": 70, "maxTorque": 1500, "lowSpeedSteerAngel": 26}}}},
                "Body/CargoBed": {"active": False},
                "Body/Cab/Windscreen": {"active": False}},
            "components": [paint(["Body/Cab/CabBox", "Body/Cab/Bonnet", "BusBody/Box", "BusBody/Roof"], TRUCK_WHEELS)],
            "children": [obj("BusBody", children=[
                mesh("Box", (0, 2.0, -1.3), (2.45, 2.0, 5.4), YELLOW),
                mesh("Roof", (0, 3.05, -1.3), (2.35, 0.12, 5.3), WHITE),
                mesh("Windows", (0, 0, 0), (1, 1, 1), G + "glass.json", "bus_windows"),
                mesh("Front", (0, 2.4, 1.43), (2.2, 0.7, 0.04), G + "glass.json")])]}


VEHICLES = [
    ("garage_truck", "Army Truck", truck_template),
    ("garage_jeep", "Jeep", jeep_template),
    ("garage_pickup", "Pickup", pickup_template),
    ("garage_sports", "Sports Car", sports_template),
    ("garage_bus", "Bus", bus_template),
]


def camera_distance(k):
    return (11, 4.5) if k in (1, 5) else (7.5, 3)


# [SECTION] Level table

# (title, theme, route, hazards, cruise speed). Themes pick the ground, the road and the sky.
LEVELS = [
    ("Country road", "grass", [(0, 0), (0, 40), (0, 80), (0, 110)], [(1, 0.5, 7), (2, 0.5, -7)], 9),
    ("Off-road track", "dirt", [(0, 0), (0, 35), (10, 70), (10, 110), (0, 140)], [(1, 0.5, -7), (2, 0.4, 7),
                                                                                   (3, 0.6, -7)], 9),
    ("Town streets", "town", [(0, 0), (0, 40), (20, 70), (20, 110), (0, 140), (0, 170)],
     [(1, 0.5, 7), (2, 0.5, -7), (3, 0.5, 7), (4, 0.5, -7)], 9),
    ("Winding road", "grass", [(0, 0), (8, 35), (22, 65), (22, 100), (8, 135), (0, 170)],
     [(1, 0.5, -7), (2, 0.5, 7), (3, 0.5, -7), (4, 0.5, 7)], 9),
    ("Desert run", "sand", [(0, 0), (0, 50), (-15, 90), (-15, 130), (0, 170), (0, 200)],
     [(1, 0.3, 6.5), (1, 0.7, -6.5), (2, 0.5, 6.5), (3, 0.5, -6.5), (4, 0.5, 6.5)], 10),
    ("Slalom", "town", [(0, 0), (0, 30), (12, 55), (-4, 85), (12, 115), (-4, 145), (0, 170)],
     [(1, 0.5, -6.5), (2, 0.5, 6.5), (3, 0.5, -6.5), (4, 0.5, 6.5), (5, 0.5, -6.5)], 8),
    ("Snow pass", "snow", [(0, 0), (0, 35), (15, 65), (30, 95), (30, 135), (15, 165), (15, 195)],
     [(1, 0.5, 6.5), (2, 0.5, -6.5), (3, 0.5, 6.5), (4, 0.5, -6.5), (5, 0.5, 6.5)], 8),
    ("Night run", "night", [(0, 0), (0, 45), (-18, 80), (-18, 120), (0, 155), (0, 195)],
     [(1, 0.5, -6.5), (2, 0.5, 6.5), (3, 0.5, -6.5), (4, 0.5, 6.5)], 8),
    ("Forest trail", "dirt", [(0, 0), (0, 30), (14, 60), (14, 95), (-4, 125), (-4, 160), (10, 190), (10, 215)],
     [(1, 0.5, 6), (2, 0.5, -6), (3, 0.5, 6), (4, 0.5, -6), (5, 0.5, 6), (6, 0.5, -6)], 8),
    ("Harbour", "town", [(0, 0), (0, 40), (25, 70), (25, 110), (5, 140), (5, 175), (20, 205), (20, 230)],
     [(1, 0.4, 6), (2, 0.5, -6), (3, 0.3, 6), (3, 0.7, -6), (4, 0.5, 6), (5, 0.5, -6), (6, 0.5, 6)], 8),
    ("Canyon", "sand", [(0, 0), (0, 35), (-16, 65), (-16, 100), (4, 130), (4, 165), (-12, 195), (-12, 230)],
     [(1, 0.5, 5.5), (2, 0.5, -5.5), (3, 0.4, 5.5), (3, 0.8, -5.5), (4, 0.5, 5.5), (5, 0.5, -5.5),
      (6, 0.5, 5.5)], 8),
    ("Midnight slalom", "night", [(0, 0), (0, 30), (12, 55), (-4, 85), (12, 115), (-4, 145), (12, 175),
                                  (12, 205)],
     [(1, 0.5, 5.5), (2, 0.5, -5.5), (3, 0.5, 5.5), (4, 0.5, -5.5), (5, 0.5, 5.5), (6, 0.5, -5.5)], 7),
]
LEVEL_COUNT = len(LEVELS)
SELECTION_SCENE = LEVEL_COUNT + 1
PAINT_SCENE = LEVEL_COUNT + 2

THEMES = {
    # ground, road, sky, sun (rotation, ambient, intensity)
    "grass": (GRASS, ROAD, SKY, ((50, -30, 0), (0.35, 0.37, 0.42, 1), 1)),
    "dirt": (G + "meadow.json", DIRT, SKY, ((45, -60, 0), (0.35, 0.35, 0.38, 1), 1)),
    "town": (G + "pavement.json", ROAD, SKY, ((55, 20, 0), (0.38, 0.38, 0.42, 1), 1)),
    "sand": (SAND, G + "dust_road.json", [0.75, 0.72, 0.6, 1], ((60, 10, 0), (0.45, 0.42, 0.38, 1), 1.1)),
    "snow": (SNOW, ROAD, [0.75, 0.8, 0.88, 1], ((40, -20, 0), (0.45, 0.47, 0.52, 1), 0.9)),
    "night": (NIGHT_GROUND, ROAD, NIGHT_SKY, ((35, -40, 0), (0.12, 0.13, 0.2, 1), 0.35)),
}

ROAD_WIDTH = 9.0


# [SECTION] Level scenes

def hazard(name, point, yaw, k):
    if k % 3 == 0:
        o = solid(name, (point[0], 0, point[1]), (3.2, 1.1, 0.6), WHITE, "sad", (0, yaw, 0), shape="barrier",
                  children=[mesh("Stripe", (0, 0.8, 0), (3.22, 0.2, 0.5), RED)])
    elif k % 3 == 1:
        o = solid(name, (point[0], 0, point[1]), (0.8, 1.0, 0.8), G + "orange.json", "sad", shape="cone",
                  children=[mesh("Band", (0, 0.5, 0), (0.8, 1.0, 0.8), WHITE, "cone_band")])
    else:
        o = solid(name, (point[0], 0, point[1]), (1.0, 1.3, 1.0), RED, "sad", shape="barrel", children=[
            mesh("Ring", (0, 0.9, 0), (1.02, 0.05, 1.02), YELLOW, "cylinder")])
    o["components"].append(fail_cause(("You hit a barrier.", "You hit a traffic cone.", "You hit a barrel.")[k % 3]))
    return o


def finish(route):
    (ax, az), (bx, bz) = route[-2], route[-1]
    yaw = r4(math.degrees(math.atan2(bx - ax, bz - az)))
    half = ROAD_WIDTH / 2 + 0.5
    return solid("Finish", (bx, 0, bz), (ROAD_WIDTH + 2, 1.4, 1.0), CHECKER, "Finish", (0, yaw, 0), children=[
        mesh("PostL", (-half - 0.5, 3.0, 0), (0.45, 3.0, 0.45), STEEL, "cylinder"),
        mesh("PostR", (half + 0.5, 3.0, 0), (0.45, 3.0, 0.45), STEEL, "cylinder"),
        mesh("Arch", (0, 5.8, 0), (2 * half + 1.4, 1.2, 0.2), CHECKER),
        text("Hint", (0.5, 0.12), (900, 50), "Drive into the finish!", 30, (1, 0.85, 0.3, 1))])


# The scenery kit of each theme (tools/scenelib.py KITS).
THEME_KITS = {"grass": "farm", "dirt": "forest", "town": "town", "sand": "desert", "snow": "snow", "night": "town"}


def scenery(n, route, theme):
    rng = Rng(100 + n)
    points = scatter(rng, 26 + 2 * n, route_bounds(route, 60), lambda p: route_distance(p, route) >= 15)
    kids = []
    for i, p in enumerate(points, 1):
        if theme == "town" or i % 6 == 0:
            kids.append(house(f"House{i}", p, rng.uniform(0, 90), (7, rng.uniform(3, 9), 6), WALL, ROOF))
        elif theme == "sand":
            kids.append(mesh(f"Rock{i}", (p[0], 0.8, p[1]), (rng.uniform(2, 5), 2.2, rng.uniform(2, 4)),
                             G + "rock.json", "rock"))
        else:
            kids.append(tree(f"Tree{i}", p, rng.uniform(4, 7.5), TRUNK,
                             WHITE if theme == "snow" else LEAVES, rng.uniform(0, 90)))
    if theme == "night":
        for k in range(1, len(route)):
            p, yaw = beside(route, k - 1, 0.5, -ROAD_WIDTH / 2 - 1.5)
            # A street lamp whose arm (its +x) reaches over the road on its right.
            kids.append(kit_piece(f"Lamp{k}", "lamp_post", p, r4(yaw)))
    taken = [tuple(k["position"][::2]) for k in kids]
    kids.append(kit_scenery(THEME_KITS[theme], 90 + n, [route], lambda p: all(
        math.hypot(p[0] - q[0], p[1] - q[1]) >= 5 for q in taken), 15, 60, 30, near=ROAD_WIDTH / 2))
    return obj("Scenery", children=kids)


def vehicles():
    out = []
    for k, (template, _, _) in enumerate(VEHICLES, 1):
        o = instance(template, f"Vehicle{k}", (0, 0.6, -8), (0, 0, 0), components=[
            comp("comp_fail", fail="/Canvas/FailWindow", comp="/Canvas/CompleteWindow", paused="/Canvas/PauseWindow"),
            comp("game_play"), comp("CarCollide"), comp("Autopilot"), comp("VehicleReset")])
        if k > 1:
            o["active"] = False
        out.append(o)
    return out


def cameras(background):
    out = []
    for k in range(1, len(VEHICLES) + 1):
        distance, height = camera_distance(k)
        c = chase_camera(f"/Vehicle{k}", distance, height, background, name=f"Cam{k}")
        if k > 1:
            c["active"] = False
        out.append(c)
    return out


def switcher():
    fields = {}
    for k in range(1, len(VEHICLES) + 1):
        fields[f"cr{k}"] = f"/Vehicle{k}"
        fields[f"cam{k}"] = f"/Cam{k}"
    return obj("Cars", components=[comp("cars_active", **fields)])


def level_canvas(n, title):
    w = "/Windows"
    last = n == LEVEL_COUNT
    pause = [("Resume", "Resume", bind(w, "comp_fail", "resume")), ("Restart", "Restart", bind(w, "comp_fail", "restart")),
             ("Menu", "Menu", bind(w, "comp_fail", "menu")), settings_button()]
    if last:
        complete = [("Next", "Main Menu", bind(w, "comp_fail", "menu")),
                    ("Restart", "Restart", bind(w, "comp_fail", "restart"))]
        lines = ["Game complete!", "You have finished all twelve levels."]
    else:
        complete = [("Next", "Next Level", bind(w, "comp_fail", "next")), ("Menu", "Menu", bind(w, "comp_fail", "menu"))]
        lines = []
    fail = [("Restart", "Restart", bind(w, "comp_fail", "restart")), ("Menu", "Menu", bind(w, "comp_fail", "menu"))]
    clock = level_clock(["/Canvas/CompleteWindow"], ["/Canvas/FailWindow"], ["You crashed."], level=n)
    return obj("Canvas", components=[clock], children=[
        obj("HUD", children=[
            pause_button(bind(w, "comp_fail", "pause")),
            text("Title", (0.5, 0.05), (900, 50), f"Level {n}: {title}", 32, (0.95, 0.9, 0.6, 1)),
            progress_line(["{left} m to the finish"])]),
        window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1), pause),
        window("CompleteWindow", "Game Complete!" if last else "Level Complete", (0.6, 0.95, 0.5, 1), complete,
               lines, result=True),
        window("FailWindow", "You crashed!", (1, 0.4, 0.3, 1), fail, result=True),
        settings_window(),
    ])


def level_scene(n, row):
    title, theme, route, hazards, cruise = row
    ground_material, road_material, sky, (sun_rot, ambient, intensity) = THEMES[theme]
    kids = [obj("Road", children=road_pieces(route, ROAD_WIDTH, road_material)), finish(route)]
    for k, (seg, t, side) in enumerate(hazards, 1):
        p, yaw = beside(route, seg, t, side)
        if route_distance(p, route) < 5:
            raise SystemExit(f"level {n}: hazard {k} is too near the route")
        kids.append(hazard(f"Hazard{k}", p, yaw, k))
    kids.append(scenery(n, route, theme))
    waypoints = [(0, -8)] + list(route)
    level = obj("Level", components=[comp("LevelRoute", waypoints=[vec((p[0], 0, p[1])) for p in waypoints],
                                          cruiseSpeed=cruise)], children=kids)
    xs, zs = [p[0] for p in route], [p[1] for p in route]
    centre = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2)
    return {
        "name": f"Garage level {n}: {title} (written by tools/gen_garage.py)",
        "objects": [
            physics(), obj("SceneStart", components=[comp("SceneStart")]), sun(sun_rot, ambient, intensity),
            ground(ground_material, centre, (600, 600)),
            level, *vehicles(), *cameras(sky), switcher(),
            obj("Windows", components=[comp("comp_fail", fail="/Canvas/FailWindow", comp="/Canvas/CompleteWindow",
                                            paused="/Canvas/PauseWindow"),
                                       comp("AudioSource", clip=CLICK, playOnAwake=False)]),
            navigation(),
            level_canvas(n, title),
        ],
    }


# [SECTION] Menu scene

def lock_grid(prefix, binding):
    buttons, locks = [], []
    for i in range(1, LEVEL_COUNT + 1):
        col, row = (i - 1) % 6, (i - 1) // 6
        anchor = (0.14 + 0.145 * col, 0.4 + 0.22 * row)
        buttons.append(centred(button(f"{prefix}{i}", anchor, str(i), binding(i), size=(120, 100), font=42)))
        if i >= 2:
            locks.append(centred(image(f"Lock_{i}", anchor, (96, 96), "textures/lock.png", (1, 1, 1, 0.97))))
    return buttons, locks


def menu_scene():
    menu = "/Menu"
    lp = "/Canvas/LevelPanel"
    # The menu's level panel carries the levels screen: the vehicle strip first, then levels.
    strip_items = [image(f"Car{k}Picture", (0.1 + 0.2 * (k - 1), 1.15), (250, 150), None,
                         PALETTE[[0, 1, 2, 3, 6][k - 1]][1], takes_presses=False,
                         children=[text("Name", (0.5, 0.85), (220, 40), name, 28)])
                   for k, (_, name, _) in enumerate(VEHICLES, 1)]
    strip_content = obj("Content", components=[comp("Image", anchorMin=[0, 0], anchorMax=[0, 1], size=[1400, 0],
                                                    position=[0, 0], color=[0, 0, 0, 0], takesPresses=False)],
                        children=strip_items)
    strip = obj("CarChanger", components=[
        comp("ScrollRect", anchorMin=[0.5, 0.4], anchorMax=[0.5, 0.4], size=[900, 190], position=[0, 0],
             content=f"{lp}/CarSelection/CarChanger/Content", scrollbar=f"{lp}/CarSelection/Scrollbar",
             color=[0, 0, 0, 0.3])], children=[strip_content])
    car_buttons = [centred(button(f"Car{k}", (0.14 + 0.18 * (k - 1), 0.74), name, bind(lp, "levels", f"Car{k}"),
                                  size=(200, 70), font=26)) for k, (_, name, _) in enumerate(VEHICLES, 1)]
    car_selection = panel("CarSelection", color=(0.1, 0.12, 0.14, 1), children=[
        text("Title", (0.5, 0.12), (800, 80), "Choose your vehicle", 52, (0.95, 0.85, 0.35, 1)),
        strip,
        obj("Scrollbar", components=[comp("Scrollbar", anchorMin=[0.5, 0.58], anchorMax=[0.5, 0.58],
                                          size=[900, 18], position=[0, 0])]),
        button("PreviousCar", (0.06, 0.4), "<", bind(lp, "levels", "PreviousCar"), size=(90, 90), font=48),
        button("NextCar", (0.94, 0.4), ">", bind(lp, "levels", "NextCar"), size=(90, 90), font=48),
        *car_buttons,
        button("Back", (0.1, 0.9), "Back", bind(menu, "main_menu", "back"), (0.4, 0.45, 0.35, 1), (160, 64)),
    ])
    buttons, locks = lock_grid("Level", lambda i: bind(lp, "levels", f"level{i}"))
    level_selection = panel("LevelSelection", color=(0.1, 0.13, 0.1, 1), active=False, children=[
        text("Title", (0.5, 0.14), (800, 90), "Select Level", 56, (0.95, 0.85, 0.35, 1)),
        *buttons, obj("Locks", children=locks),
        button("Back", (0.1, 0.9), "Back", bind(menu, "main_menu", "back"), (0.4, 0.45, 0.35, 1), (160, 64)),
        replays_button((0.9, 0.9), size=(160, 64))])
    loading = panel("Loading", color=(0.05, 0.06, 0.05, 1), active=False, picture="textures/menu/loading.png",
                    children=[text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    level_panel = obj("LevelPanel", active=False, components=[comp(
        "levels", lockimages=[f"{lp}/LevelSelection/Locks/Lock_{i}" for i in range(2, LEVEL_COUNT + 1)],
        loading=f"{lp}/Loading", level_selection=f"{lp}/LevelSelection",
        CarChanger=f"{lp}/CarSelection/CarChanger", CarSelection=f"{lp}/CarSelection"),
        comp("AudioSource", clip=CLICK, playOnAwake=False)],
        children=[car_selection, level_selection, loading])
    main_panel = obj("MainPanel", active=False, children=[
        text("Title", (0.5, 0.14), (1000, 110), "CONVOY GARAGE", 76, (0.98, 0.78, 0.2, 1)),
        text("Subtitle", (0.5, 0.25), (1000, 50), "Five vehicles, your colours, twelve roads", 30),
        button("Play", (0.5, 0.48), "Play", bind(menu, "main_menu", "play"), (0.45, 0.7, 0.3, 1), (300, 100), 44),
        button("QuickPlay", (0.5, 0.66), "Quick Levels", set_active(lp, True), size=(300, 80)),
        button("More", (0.5, 0.82), "More Games", bind(menu, "main_menu", "more"), size=(240, 70)),
        button("SoundOn", (0.92, 0.08), "Sound On", bind(menu, "main_menu", "soundn"), size=(150, 60), font=24),
        button("SoundOff", (0.92, 0.08), "Sound Off", bind(menu, "main_menu", "soundf"), (0.5, 0.3, 0.3, 1),
               size=(150, 60), font=24, active=False),
    ])
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.1, 0.12, 0.08, 0.95), children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(menu, "main_menu", "yes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(menu, "main_menu", "no"), size=(170, 75))])])
    loading_panel = panel("LoadingPanel", color=(0.05, 0.06, 0.05, 1), picture="textures/menu/loading.png",
                          children=[text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 3.0, -9), (10, 20, 0)),
        sun((45, -40, 0), (0.38, 0.4, 0.45, 1)),
        mesh("Floor", (0, -0.05, 0), (60, 0.1, 60), G + "pavement.json"),
        display_model("garage_truck", "Truck", (-5, 0.62, 4), 160),
        display_model("garage_sports", "Sports", (3.5, 0.62, 1), -150),
    ])
    return {
        "name": "Garage main menu (written by tools/gen_garage.py)",
        "objects": [
            physics(), backdrop,
            obj("Menu", components=[
                comp("main_menu", level_selection=lp, quit_panal="/Canvas/QuitPanel",
                     loading_panal="/Canvas/LoadingPanel", main_menu_panal="/Canvas/MainPanel",
                     soundon="/Canvas/MainPanel/SoundOn", soundoff="/Canvas/MainPanel/SoundOff",
                     moreGamesUrl=MORE_GAMES_URL),
                comp("AudioSource", clip=CLICK, playOnAwake=False),
                comp("SceneStart")]),
            ad_manager(app="0003", sequence=["ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL", "ORVELADS", "ADMOBINTERSTITIAL"],
                       chartboost=False),
            obj("Canvas", children=[main_panel, level_panel, loading_panel, quit_panel, replays_window()]),
        ],
    }


# [SECTION] Showroom scenes: vehicle selection and the paint shop

def display_model(template, name, position=(0, 0.62, 0), yaw=0, active=True):
    """A vehicle of the level scenes on show: its body and wheels held still, nothing driving
    it."""
    off = {"enabled": False}
    truck = template in ("garage_truck", "garage_bus")
    overrides = {"NitroLeft": {"active": False}, "NitroRight": {"active": False}} if truck else {}
    for w in TRUCK_WHEELS if truck else CAR_WHEELS:
        overrides[w] = {"components": {"WheelScriptPC": off, **({"SkiddingScript": off} if truck else {})}}
    o = instance(template, name, position, (0, yaw, 0), overrides={**overrides, ".": {"components": {
        "Rigidbody": {"fields": {"isKinematic": True, "useGravity": False}},
        "CarControleScript": off, "VehicleControls": off, "TochScript": off, "GearChangeSound": off,
        "AudioSource": off, **({"CarControleNitro": off, "ParticleSystem": off} if truck else {})}}})
    if not active:
        o["active"] = False
    return o


def showroom_backdrop():
    return [
        physics(), sun((45, -30, 0), (0.42, 0.42, 0.46, 1), 1.05),
        camera("Camera", (0, 3.2, -10.5), (12, 0, 0), fov=50, background=[0.16, 0.17, 0.2, 1]),
        mesh("Floor", (0, -0.05, 0), (60, 0.1, 60), G + "pavement.json"),
        mesh("Stand", (0, -0.02, 0), (9, 0.1, 9), G + "stand.json", "cylinder"),
        mesh("Wall", (0, 5, 14), (40, 10, 0.3), G + "showroom_wall.json"),
    ]


def selection_scene():
    s = "/Screen"
    stand = [display_model(t, f"Model{k}", active=k == 1) for k, (t, _, _) in enumerate(VEHICLES, 1)]
    lp = "/Canvas/LevelPanel"
    buttons, locks = lock_grid("Level", lambda i: bind(s, "CarSelectionLevels", f"level{i}"))
    level_panel = panel("LevelPanel", color=(0.1, 0.13, 0.1, 1), active=False, children=[
        text("Title", (0.5, 0.14), (800, 90), "Select Level", 56, (0.95, 0.85, 0.35, 1)),
        *buttons, obj("Locks", children=locks),
        button("Back", (0.1, 0.9), "Back", bind(s, "CarSelectionLevels", "back"), (0.4, 0.45, 0.35, 1), (160, 64))])
    car_buttons = [centred(button(f"Car{k}", (0.2 + 0.15 * (k - 1), 0.8), str(k), bind(s, "CarSelectionLevels",
                                                                                     f"Car{k}"),
                                  size=(110, 60), font=28)) for k in range(1, len(VEHICLES) + 1)]
    canvas = obj("Canvas", children=[
        text("Title", (0.5, 0.08), (800, 70), "Choose your vehicle", 48, (0.95, 0.85, 0.35, 1)),
        button("Previous", (0.1, 0.5), "<", bind(s, "CarSelectionLevels", "Previous"), size=(100, 100), font=54),
        button("Next", (0.9, 0.5), ">", bind(s, "CarSelectionLevels", "Next"), size=(100, 100), font=54),
        button("StartLevel", (0.86, 0.66), "Start", bind(s, "CarSelectionLevels", "StartLevel"), (0.45, 0.7, 0.3, 1),
               (220, 80), 38),
        button("PaintShop", (0.14, 0.66), "Paint Shop", bind("/Links", "SceneLink", "Load"), (0.7, 0.45, 0.2, 1),
               (220, 80)),
        button("Menu", (0.08, 0.08), "Back", bind("/MenuLink", "SceneLink", "Load"), (0.4, 0.45, 0.35, 1), (140, 60)),
        *car_buttons,
        level_panel,
        panel("Loading", color=(0.05, 0.06, 0.05, 1), active=False, picture="textures/menu/loading.png",
              children=[text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)]),
    ])
    return {
        "name": "Garage vehicle selection (written by tools/gen_garage.py)",
        "objects": [
            *showroom_backdrop(),
            obj("Screen", children=stand, components=[
                comp("CarSelectionLevels", lockimages=[f"{lp}/Locks/Lock_{i}" for i in range(2, LEVEL_COUNT + 1)],
                     loading="/Canvas/Loading", level_selection=lp,
                     cars=[f"{s}/Model{k}" for k in range(1, len(VEHICLES) + 1)]),
                comp("AudioSource", clip=CLICK, playOnAwake=False),
                comp("SceneStart")]),
            obj("Links", components=[comp("SceneLink", sceneName="PaintShop")]),
            obj("MenuLink", components=[comp("SceneLink", sceneName="main_menu")]),
            canvas,
        ],
    }


def paint_scene():
    s = "/Showroom"
    stand = [display_model(t, f"Model{k}", active=k == 1) for k, (t, _, _) in enumerate(VEHICLES, 1)]
    # Two rows of colour swatches: a click on one paints the body (top row) or the wheels.
    swatches = [text("BodyRow", (0.17, 0.2), (110, 40), "Body", 24, alignment="middle-right"),
                text("WheelRow", (0.17, 0.28), (110, 40), "Wheels", 24, alignment="middle-right")]
    for row, (prefix, op, y) in enumerate((("Swatch", "PickBody", 0.2), ("WheelSwatch", "PickWheel", 0.28))):
        # Each swatch: a plain button of its colour in a light frame (which a dark colour needs).
        swatches += [obj(f"{prefix}{i}", components=[
            widget("Button", (0.5 + 0.05 * (i - 4.5), y), (50, 50), color=[0.85, 0.85, 0.8, 1],
                   onClick=bind("/Shop", "PaintShop", op, i))], children=[
            image("Colour", (0.5, 0.5), (42, 42), None, color, takes_presses=False)])
            for i, (_, color) in enumerate(PALETTE)]
    canvas = obj("Canvas", children=[
        text("Title", (0.5, 0.07), (800, 70), "Paint Shop", 52, (0.95, 0.85, 0.35, 1)),
        text("Note", (0.5, 0.13), (900, 40), "One colour scheme for every vehicle", 26),
        centred(obj("Palette", children=swatches)),
        button("Previous", (0.1, 0.5), "<", bind(s, "CarSelectScript", "Previous"), size=(100, 100), font=54),
        button("Next", (0.9, 0.5), ">", bind(s, "CarSelectScript", "Next"), size=(100, 100), font=54),
        text("BodyLabel", (0.3, 0.8), (240, 40), "Body", 30),
        button("PreviousBody", (0.22, 0.88), "<", bind("/Shop", "PaintShop", "PreviousBody"), size=(80, 64), font=40),
        button("NextBody", (0.38, 0.88), ">", bind("/Shop", "PaintShop", "NextBody"), size=(80, 64), font=40),
        text("WheelLabel", (0.7, 0.8), (240, 40), "Wheels", 30),
        button("PreviousWheel", (0.62, 0.88), "<", bind("/Shop", "PaintShop", "PreviousWheel"), size=(80, 64),
               font=40),
        button("NextWheel", (0.78, 0.88), ">", bind("/Shop", "PaintShop", "NextWheel"), size=(80, 64), font=40),
        button("Done", (0.92, 0.08), "Done", bind("/Links", "SceneLink", "Load"), (0.45, 0.7, 0.3, 1), (150, 64)),
    ])
    return {
        "name": "Garage paint shop (written by tools/gen_garage.py)",
        "objects": [
            *showroom_backdrop(),
            obj("Showroom", children=stand, components=[
                comp("CarSelectScript", cars=[f"{s}/Model{k}" for k in range(1, len(VEHICLES) + 1)]),
                comp("SceneStart")]),
            obj("Shop", components=[comp("PaintShop", paletteSize=len(PALETTE),
                                         models=[f"{s}/Model{k}" for k in range(1, len(VEHICLES) + 1)])]),
            obj("Links", components=[comp("SceneLink", sceneName="CarSelectionScene")]),
            canvas,
        ],
    }


# [SECTION] Materials and output

MATERIALS = {
    "asphalt": {"color": [0.22, 0.22, 0.24, 1]},
    "dirt": {"color": [0.45, 0.34, 0.22, 1]},
    "dust_road": {"color": [0.7, 0.58, 0.4, 1]},
    "meadow": {"color": [0.32, 0.48, 0.2, 1]},
    "pavement": {"color": [0.55, 0.55, 0.56, 1]},
    "snow": {"color": [0.92, 0.94, 0.97, 1]},
    "sand": {"color": [0.86, 0.76, 0.52, 1]},
    "night_ground": {"color": [0.12, 0.2, 0.12, 1]},
    "rock": {"color": [0.6, 0.45, 0.32, 1]},
    "white": {"color": [0.93, 0.93, 0.9, 1]},
    "red": {"color": [0.8, 0.15, 0.12, 1]},
    "orange": {"color": [0.95, 0.45, 0.08, 1]},
    "yellow": {"color": [0.98, 0.8, 0.12, 1]},
    "steel": {"color": [0.5, 0.52, 0.56, 1]},
    "glass": {"color": [0.3, 0.45, 0.6, 1]},
    "wood": {"color": [0.5, 0.34, 0.18, 1]},
    "lamp": {"color": [1.0, 0.95, 0.6, 1]},
    "stand": {"color": [0.3, 0.3, 0.34, 1]},
    "showroom_wall": {"color": [0.2, 0.24, 0.32, 1]},
    "checker": {"color": [1, 1, 1, 1], "mainTexture": "textures/checker.png", "scale": [4, 1]},
    "trunk": {"color": [0.42, 0.3, 0.18, 1]},
    "leaves": {"color": [0.18, 0.45, 0.16, 1]},
    "wall": {"color": [0.88, 0.84, 0.74, 1]},
    "roof": {"color": [0.55, 0.22, 0.15, 1]},
    **{f"paint_{name}": {"color": color} for name, color in PALETTE},
}


def scenes():
    out = [("main_menu", "main_menu", menu_scene())]
    for n, row in enumerate(LEVELS, 1):
        out.append((f"Level{n}", f"level{n}", level_scene(n, row)))
    out.append(("CarSelectionScene", "car_selection", selection_scene()))
    out.append(("PaintShop", "paint_shop", paint_scene()))
    return out


def check_tables():
    for title, _, route, _, _ in LEVELS:
        worst = max(bends(route), default=0)
        if worst > 60:
            raise SystemExit(f"{title}: a bend of {worst:.0f} degrees")


def main(argv):
    check_tables()
    root = assets_root(argv)
    write_settings_template(root)
    for template, _, make in VEHICLES:
        write_json(f"{root}/templates/{template}.json", make())
    for name, data in MATERIALS.items():
        write_json(f"{root}/materials/garage_{name}.json", data)
    listing = []
    for number, (name, stem, data) in enumerate(scenes()):
        data = with_time_of_day(with_terrain(data, f"garage_{stem}", root), number)
        write_json(f"{root}/{SCENE_DIR}/{stem}.json", with_music(data))
        listing.append((name, f"{SCENE_DIR}/{stem}.json", is_level(data)))
    write_json(f"{root}/builds/garage.json", build_file("garage", listing))
    write_pending_meshes(root)
    print(f"wrote the garage build: {len(listing)} scenes, {len(VEHICLES)} templates, {len(MATERIALS)} materials")


if __name__ == "__main__":
    main(sys.argv[1:])
