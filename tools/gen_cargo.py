#!/usr/bin/env python3
"""Writes the cargo game: its build (assets/builds/cargo.json), the menu scene and the one level
scene that holds all ten delivery levels (assets/scenes/cargo/), with the cargo truck template
and the materials they use, from the level table below. Run from anywhere:
python3 tools/gen_cargo.py [--out ASSETS_DIR].

Every level starts at the depot, where the truck stands loaded with crates, and ends at a
customer's loading dock: a solid dock block across the road's end tagged "Finished". Rock
falls, road barriers and fuel drums beside the road are tagged "levelfail": touching one
fails the delivery. Level N is the scene's group "LevelN" (all inactive in the file), which
the level script LevelsSelection shows from the number chosen on the menu's Levels screen;
each group carries the LevelRoute that the autopilot follows.
"""

import sys

from gen_missions import DARK, STEEL, WALL, ROOF, ad_manager, crane, route_component, scenery, sign, vehicle, \
    windmill
from scenelib import replays_button, replays_window
from scenelib import (TOP_LINE_Y, write_build, music_duck, CLICK, MORE_GAMES_URL, beside, bends, bind, button, chase_camera, comp, camera,
                      final_level_overlay, finish_block, ground, house, legs_route, level_button_grid, mesh,
                      obj, panel, physics, road_pieces, route_distance, solid, sun, text, window,
                      settings_button, settings_window, pause_button, navigation, fail_cause, level_clock, window_buttons,
                      progress_line)

# The height of the complete window's Next button (its first, under one line and the result),
# where the last level's Main Menu button covers it.
NEXT_Y = window_buttons(1, 1, result=True)[0]
SCENE_DIR = "scenes/cargo"
M = "materials/cargo_"
GRASS, ASPHALT = "materials/army_grass.json", "materials/missions_asphalt.json"
CRATE, CRATE_DARK, DOCK, STRIPE, ROCK, DRUM, BARRIER = (M + "crate.json", M + "crate_dark.json", M + "dock.json",
                                                        M + "stripe.json", M + "rock.json", M + "drum.json",
                                                        M + "barrier.json")
ROAD_WIDTH = 10.0
LEVELS = 10

# [SECTION] Level table
# (legs of the road: (turn in degrees, right positive; length in m), the customer, cruise speed).
# Hazards stand beside the road: from level 4 on every stretch after the first, before that on
# every other one; they come closer to the road as the levels go on.
LEVEL_TABLE = [
    ([(0, 40), (30, 30), (0, 30)], "the farm shop", 10),
    ([(0, 35), (-35, 30), (35, 30), (0, 25)], "the bakery", 10),
    ([(0, 30), (40, 30), (-40, 35), (0, 30)], "the hardware store", 10),
    ([(0, 30), (45, 30), (0, 25), (-50, 30), (0, 30)], "the harbour office", 10),
    ([(0, 30), (-45, 35), (45, 30), (45, 30), (-45, 30)], "the timber yard", 10),
    ([(0, 30), (50, 30), (-50, 30), (-50, 30), (50, 30), (0, 25)], "the market hall", 10),
    ([(0, 35), (40, 30), (40, 30), (-40, 30), (-40, 30), (0, 30)], "the quarry", 10),
    ([(0, 30), (-50, 30), (50, 25), (50, 30), (-50, 25), (-40, 30), (0, 30)], "the power station", 9),
    ([(0, 30), (55, 30), (-55, 30), (-55, 30), (55, 30), (40, 30), (0, 30)], "the mountain hut", 9),
    ([(0, 30), (-55, 28), (55, 28), (55, 28), (-55, 28), (-50, 28), (50, 28), (0, 30)], "the army base", 9),
]

TASK = "Drive the crates from the depot to {}. Rock falls, barriers and fuel drums beside the road end the " \
       "delivery: keep clear of them."


# [SECTION] Level pieces

def hazard(name, point, yaw, k):
    """Something beside the road tagged "levelfail": a rock fall, a road barrier or a drum."""
    kind = k % 3
    if kind == 0:
        o = solid(name, (point[0], 0, point[1]), (2.4, 1.6, 2.0), ROCK, "levelfail", children=[
            mesh("Boulder", (0.6, 1.2, 0.3), (1.4, 1.2, 1.3), ROCK, "boulder")])
    elif kind == 1:
        o = solid(name, (point[0], 0, point[1]), (3.2, 1.1, 0.5), BARRIER, "levelfail", (0, yaw, 0),
                  shape="barrier", children=[mesh("Stripe", (0, 0.8, 0), (3.22, 0.2, 0.42), STRIPE)])
    else:
        o = solid(name, (point[0], 0, point[1]), (1.0, 1.3, 1.0), DRUM, "levelfail", shape="barrel", children=[
            mesh("Ring", (0, 0.9, 0), (1.02, 0.05, 1.02), STRIPE, "cylinder")])
    o["components"].append(fail_cause(("The truck hit a rock fall.", "The truck hit a road barrier.",
                                       "The truck hit a fuel drum.")[kind]))
    return o


def crate_stack(name, point, yaw, rows=2):
    kids = []
    for r in range(rows):
        for i in range(3 - r):
            kids.append(mesh(f"Crate{r}{i}", (-1.1 + 1.1 * i + 0.55 * r, 0.5 + r, 0), (1.0, 1.0, 1.0),
                             CRATE if (r + i) % 2 else CRATE_DARK))
    return obj(name, (point[0], 0, point[1]), (0, yaw, 0), children=kids)


def depot():
    """The depot at the start: the warehouse the truck was loaded at, crates and a forklift."""
    forklift = obj("Forklift", (6.5, 0, -3), (0, -30, 0), children=[
        mesh("Body", (0, 0.8, 0), (1.2, 1.0, 2.0), M + "forklift.json"),
        mesh("Mast", (0, 1.6, 1.1), (1.0, 2.6, 0.12), STEEL),
        mesh("Forks", (0, 0.3, 1.6), (0.9, 0.06, 1.0), STEEL),
        mesh("Pallet", (0, 0.45, 1.6), (1.0, 0.7, 1.0), CRATE)])
    return obj("Depot", children=[
        house("Warehouse", (-15, -8), 0, (12, 6, 14), M + "warehouse.json", ROOF),
        mesh("Yard", (0, 0.004, -8), (22, 0.02, 18), DOCK),
        crate_stack("Crates1", (-8, 2), 90), crate_stack("Crates2", (7.5, 4), 0, 3), forklift])


def level_group(n, row):
    legs, customer, cruise = row
    route = legs_route(legs)
    children = [depot(), obj("Roads", children=road_pieces(route, ROAD_WIDTH, ASPHALT, "Road", y=0.012))]
    segments = len(route) - 1
    offset = 7.5 - 0.15 * n
    hazards = []
    for seg in range(2, segments + 1):
        if n < 4 and seg % 2:
            continue
        for t in ((0.5,) if n < 7 else (0.3, 0.75)):
            side = offset * (1 if (seg + int(t * 4)) % 2 else -1)
            p, yaw = beside(route, seg, t, side)
            if route_distance(p, route) < 5:
                raise SystemExit(f"level {n}: a hazard is {route_distance(p, route):.1f} m from the road")
            hazards.append(hazard(f"Hazard{len(hazards) + 1}", p, yaw, len(hazards)))
    children.append(obj("Hazards", children=hazards))
    end, before = route[-1], route[-2]
    p, yaw = beside(route, segments, 1.0, 0)
    children.append(finish_block("Dock", p, yaw, ROAD_WIDTH, "Finished", DOCK, STRIPE))
    q, _ = beside(route, segments, 1.0, 0)
    children.append(obj("Customer", (q[0], 0, q[1]), (0, yaw, 0), children=[
        house("Shed", (0, 9), 0, (14, 5, 10), WALL, ROOF),
        crate_stack("Delivered", (-5, 2.5), 0, 1)]))
    p, yaw = beside(route, 1, 0.3, -8)
    children.append(sign("DepotSign", p, yaw + 180, M + "sign.json", blink=True))
    p, yaw = beside(route, min(2, segments), 0.5, 20)
    children.append(windmill("Windmill", p, yaw - 90, 2.0))
    p, yaw = beside(route, segments, 0.3, -18)
    children.append(crane("Crane", p, yaw))
    children.append(scenery(100 + n, [(0, -12)] + route, 30 + 3 * n, clearance=14, margin=60,
                            setting=("farm", "town", "forest")[n % 3]))
    children.append(text("Hint", (0.5, TOP_LINE_Y), (1000, 50), f"Level {n}: deliver the crates to {customer}", 30))
    waypoints = [(0, -8)] + route[1:-1] + [end]
    components = [route_component(waypoints, cruise)]
    if n == LEVELS:
        overlay, show = final_level_overlay("/Canvas/CompleteWindow", bind("/Canvas", "Gameplaymenu", "menu"),
                                            "Every load delivered: the game is complete!", (0.5, NEXT_Y))
        components.append(show)
        FINAL[0] = overlay
    if max(bends(route), default=0) > 60:
        raise SystemExit(f"level {n}: a bend sharper than 60 degrees")
    return obj(f"Level{n}", active=False, components=components, children=children)


FINAL = [None]


def cargo_truck_template():
    """The army truck with an open bed of crates and a blue cab."""
    crates = [mesh(f"Crate{i}", (x, 1.47, z), (1.0, 1.0, 1.0), CRATE if i % 2 else CRATE_DARK)
              for i, (x, z) in enumerate(((-0.55, -0.3), (0.55, -0.3), (-0.55, -1.4), (0.55, -1.4),
                                           (-0.55, -2.5), (0.55, -2.5)), 1)]
    crates.append(mesh("Top", (0, 2.2, -0.85), (1.0, 0.5, 1.0), CRATE))
    cab = {"components": {"MeshRenderer": {"fields": {"materials": [M + "cab.json"]}}}}
    return {"template": "army_truck", "name": "CargoTruck",
            "comment": "a delivery truck: the army truck with a blue cab and an open bed loaded with crates",
            "overrides": {"Body/CargoBed/Canopy": {"active": False}, "Body/CargoBed/BenchLeft": {"active": False},
                          "Body/CargoBed/BenchRight": {"active": False},
                          "Body/CargoBed/Sitting_Army": {"active": False},
                          "Body/Cab/CabBox": cab, "Body/Cab/Bonnet": cab},
            "children": [obj("Cargo", children=crates)]}


# [SECTION] Scenes

def level_scene():
    groups = [level_group(n, row) for n, row in enumerate(LEVEL_TABLE, 1)]
    cv = "/Canvas"
    menu = bind(cv, "Gameplaymenu", "menu")
    complete = window("CompleteWindow", "Delivered!", (0.6, 0.95, 0.5, 1),
                      [("Next", "Next Level", bind(cv, "Gameplaymenu", "Next")),
                       ("Restart", "Play Again", bind(cv, "Gameplaymenu", "restart")), ("Menu", "Menu", menu)],
                      ["The customer signed for the load."], result=True)
    complete["children"][0]["children"].append(FINAL[0])
    clock = level_clock([f"{cv}/CompleteWindow"], [f"{cv}/FailWindow"], ["The truck hit a hazard."], levelFrom="Levels")
    canvas = obj("Canvas", components=[comp("Gameplaymenu", pause="/Canvas/PauseWindow"),
                                       comp("AudioSource", clip=CLICK, playOnAwake=False), clock], children=[
        obj("HUD", children=[pause_button(bind(cv, "Gameplaymenu", "paused")),
                             progress_line(["Crates on board: {left} m to the drop-off"])]),
        window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1),
               [("Resume", "Resume", bind(cv, "Gameplaymenu", "resume")),
                ("Restart", "Restart", bind(cv, "Gameplaymenu", "restart")), ("Menu", "Menu", menu),
                settings_button()]),
        complete,
        window("FailWindow", "Delivery Failed", (1, 0.4, 0.3, 1),
               [("Restart", "Restart", bind(cv, "Gameplaymenu", "restart")), ("Menu", "Menu", menu)],
               result=True),
        settings_window(),
    ])
    truck = vehicle("cargo_truck", 0, [comp("completeandfail", lcomplete="/Canvas/CompleteWindow",
                                            levelfail="/Canvas/FailWindow")])
    return {
        "name": "Cargo levels 1-10: deliveries (written by tools/gen_cargo.py)",
        "objects": [
            physics(), obj("SceneStart", components=[comp("SceneStart")]), sun(),
            ground(GRASS, (0, 100), (900, 900)),
            obj("LevelScript", components=[comp("LevelsSelection", **{f"Level{n}": f"/Level{n}"
                                                                      for n in range(1, LEVELS + 1)})]),
            *groups, truck, chase_camera("/Vehicle", 11, 4.5), navigation(), canvas,
        ],
    }


def menu_scene():
    lp = "/Canvas/LevelPanel"
    menu = "/Menu"
    buttons, locks = level_button_grid("Level", LEVELS, lambda n: bind(lp, "Levels", f"Level{n}"))
    level_panel = panel("LevelPanel", color=(0.1, 0.12, 0.16, 1), active=False, components=[
        comp("Levels", LoadingPanel=f"{lp}/Loading", lockImages=[f"{lp}/Locks/Lock_{i}" for i in range(2, LEVELS + 1)]),
        comp("AudioSource", clip=CLICK, playOnAwake=False)], children=[
        text("Title", (0.5, 0.12), (800, 90), "Select Delivery", 56, (0.98, 0.75, 0.25, 1)),
        text("Sub", (0.5, 0.2), (1000, 40), "Each delivery opens the next one", 26, (0.85, 0.88, 0.9, 1)),
        *buttons, obj("Locks", children=locks),
        button("Back", (0.12, 0.84), "Back", bind(menu, "GameMenu", "Back"), (0.4, 0.45, 0.5, 1), (180, 70)),
        replays_button((0.88, 0.84)),
        panel("Loading", color=(0.05, 0.06, 0.08, 1), active=False, picture="textures/menu/loading.png", children=[
            text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)]),
    ])
    main_panel = obj("MainPanel", active=False, children=[
        text("Title", (0.5, 0.14), (1000, 110), "CONVOY CARGO", 76, (0.98, 0.75, 0.25, 1)),
        text("Subtitle", (0.5, 0.25), (1000, 50), "Ten deliveries, one truck", 30),
        button("Play", (0.5, 0.5), "Play", bind(menu, "GameMenu", "Play"), (0.45, 0.7, 0.3, 1), (300, 100), 44),
        button("More", (0.5, 0.7), "More Games", bind(menu, "GameMenu", "More"), size=(240, 80)),
        button("SoundOn", (0.93, 0.08), "", bind(menu, "GameMenu", "Soundon"), (1, 1, 1, 1), (110, 55),
               picture="textures/menu/sound_on.png"),
        button("SoundOff", (0.93, 0.08), "", bind(menu, "GameMenu", "Soundoff"), (1, 1, 1, 1), (110, 55),
               picture="textures/menu/sound_off.png", active=False),
    ])
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.1, 0.12, 0.16, 0.95), children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(menu, "GameMenu", "Yes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(menu, "GameMenu", "No"), size=(170, 75))])])
    loading = panel("Loading", color=(0.05, 0.06, 0.08, 1), picture="textures/menu/loading.png", children=[
        text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 4.0, -14), (10, 12, 0)), sun((45, -40, 0), (0.38, 0.4, 0.45, 1)),
        mesh("Grass", (0, -0.05, 20), (200, 0.1, 200), GRASS),
        mesh("Road", (3, 0.012, 40), (8, 0.02, 80), ASPHALT),
        depot(),
        obj("Truck", (3, 0, 6), (0, -20, 0), children=[
            mesh("Chassis", (0, 0.7, 0), (2.2, 0.4, 6.4), DARK), mesh("Cab", (0, 1.6, 2.3), (2.3, 1.8, 1.7), M + "cab.json"),
            *[mesh(f"Crate{i}", (x, 1.45, z), (1.0, 1.0, 1.0), CRATE if i % 2 else CRATE_DARK)
              for i, (x, z) in enumerate(((-0.55, 0.5), (0.55, 0.5), (-0.55, -0.7), (0.55, -0.7), (0, -1.9)), 1)],
            *[mesh(f"Wheel{i}", (x, 0.5, z), (1.0, 0.3, 1.0), DARK, "cylinder", (0, 0, 90))
              for i, (x, z) in enumerate(((-1.1, 2.2), (1.1, 2.2), (-1.1, -1.8), (1.1, -1.8)), 1)]]),
        crane("Crane", (-16, 34), 30), windmill("Windmill", (20, 60), -80),
        scenery(0, [(3, -10), (3, 90)], 24, clearance=14, margin=40),
    ])
    return {
        "name": "Cargo main menu (written by tools/gen_cargo.py)",
        "objects": [
            backdrop,
            obj("Menu", components=[
                comp("GameMenu", Loading="/Canvas/Loading", MainMenu="/Canvas/MainPanel", LevelSelection=lp,
                     SoundOn="/Canvas/MainPanel/SoundOn", SoundOff="/Canvas/MainPanel/SoundOff",
                     Quitpanel="/Canvas/QuitPanel", moreGamesUrl=MORE_GAMES_URL),
                comp("SceneStart")]),
            ad_manager(),
            obj("Canvas", children=[main_panel, level_panel, loading, quit_panel, replays_window("Delivery")]),
        ],
    }


TEMPLATES = {"cargo_truck": cargo_truck_template()}

MATERIALS = {
    "crate": {"color": [0.72, 0.52, 0.28, 1]},
    "crate_dark": {"color": [0.55, 0.38, 0.2, 1]},
    "dock": {"color": [0.6, 0.6, 0.58, 1]},
    "stripe": {"color": [0.95, 0.8, 0.1, 1]},
    "rock": {"color": [0.45, 0.42, 0.4, 1]},
    "drum": {"color": [0.75, 0.15, 0.12, 1]},
    "barrier": {"color": [0.92, 0.92, 0.9, 1]},
    "cab": {"color": [0.15, 0.35, 0.75, 1]},
    "forklift": {"color": [0.95, 0.65, 0.1, 1]},
    "warehouse": {"color": [0.55, 0.6, 0.66, 1]},
    "sign": {"color": [1, 1, 1, 1], "mainTexture": "textures/missions_blink_1.png"},
}


def main(argv):
    scenes = [("MainMenu", "main_menu", menu_scene()), ("Deliveries", "levels", level_scene())]
    write_build(argv, "cargo", SCENE_DIR, scenes, TEMPLATES, MATERIALS)


if __name__ == "__main__":
    main(sys.argv[1:])
