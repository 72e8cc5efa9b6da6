#!/usr/bin/env python3
"""Writes the rescue game: its build (assets/builds/rescue.json), the menu scene and the one
level scene that holds all ten rescue levels (assets/scenes/rescue/), with the rescue truck
template and the materials they use, from the level table below. Run from anywhere:
python3 tools/gen_rescue.py [--out ASSETS_DIR].

Every level starts at the fire station and ends where someone waits for help: the rescue
point, a solid block across the road's end tagged "levelend", which the truck's LevComplete
reaches. Fallen trees and wrecks lie beside the road. Level N is the scene's group "LevelN"
with its task panel "TaskN" (all inactive in the file); the level script levelactive shows
both from the number chosen on the menu's Levelselection screen and hides the task panel after
3 s. Every rescue has a time limit (time_limit), counted down on the HUD's progress line beside
the metres left: when it runs out, the level's LevelClock brings up the fail window ("Too
Late!"), which says so. The level's windows are worked by the menu class Mainmainu: its loading panel is the
level's opening banner, its main panel the HUD, its quit panel a leave-the-level question on
the back key and its pause window the level's pause window. The complete window carries the
progress component that advances "count".
"""

import math
import sys

from gen_missions import DARK, ROOF, STEEL, WALL, ad_manager, route_component, scenery, sign, vehicle, windmill
from scenelib import replays_button, replays_window
from scenelib import (TOP_LINE_Y, write_build, music_duck, CLICK, MORE_GAMES_URL, beside, bends, bind, button, camera, chase_camera, comp,
                      final_level_overlay, finish_block, ground, house, legs_route, level_button_grid, mesh,
                      obj, panel, physics, road_pieces, route_distance, solid, sun, text, window,
                      settings_button, settings_window, pause_button, navigation, level_clock, window_buttons,
                      progress_line)

# The height of the complete window's Next button (its first, under one line and the result),
# where the last level's Main Menu button covers it.
NEXT_Y = window_buttons(1, 1, result=True)[0]
SCENE_DIR = "scenes/rescue"
M = "materials/rescue_"
GRASS, ASPHALT = "materials/army_grass.json", "materials/missions_asphalt.json"
RED, WHITE, AMBER = M + "red.json", M + "white.json", M + "amber.json"
ROAD_WIDTH = 10.0
LEVELS = 10
SOUND = ["textures/menu/sound_on.png", "textures/menu/sound_off.png"]

# [SECTION] Level table
# (legs of the road: (turn in degrees, right positive; length in m), who waits where, cruise
# speed). Debris lies beside the road on more stretches, and nearer, as the levels go on.
LEVEL_TABLE = [
    ([(0, 45), (-30, 35), (0, 25)], "A hiker twisted an ankle by the lake.", 10),
    ([(0, 35), (35, 30), (-35, 30), (0, 25)], "A tractor overturned at the farm.", 10),
    ([(0, 30), (-40, 35), (40, 30), (0, 30)], "A family is stuck on a flooded road.", 10),
    ([(0, 30), (50, 30), (0, 25), (-45, 30), (0, 30)], "A climber fell at the old quarry.", 10),
    ([(0, 30), (40, 30), (-40, 35), (-45, 30), (45, 30)], "A bus broke down in the forest.", 10),
    ([(0, 30), (-50, 30), (50, 30), (50, 30), (-50, 30), (0, 25)], "A barn is on fire at the hill farm.", 10),
    ([(0, 35), (-40, 30), (-40, 30), (40, 30), (40, 30), (0, 30)], "Workers are trapped at the sawmill.", 10),
    ([(0, 30), (50, 30), (-50, 25), (-50, 30), (50, 25), (40, 30), (0, 30)], "A car slid off the mountain pass.",
     9),
    ([(0, 30), (-55, 30), (55, 30), (55, 30), (-55, 30), (-40, 30), (0, 30)], "Campers are lost in the gorge.", 9),
    ([(0, 30), (55, 28), (-55, 28), (-55, 28), (55, 28), (50, 28), (-50, 28), (0, 30)],
     "A storm cut off the mountain village.", 9),
]



def time_limit(n, row):
    """Level n's time limit in seconds: the drive at a pace that rises from 5 m/s (level 1) to
    6.8 m/s (level 10), and 20 s to spare, rounded up to 5 s (the autopilot needs about half)."""
    route = [(0, -8)] + legs_route(row[0])[1:]
    length = sum(math.dist(a, b) for a, b in zip(route, route[1:]))
    return 5 * math.ceil((20 + length / (5 + 0.2 * (n - 1))) / 5)


# [SECTION] Level pieces

def debris(name, point, yaw, k):
    """A fallen tree or a wreck beside the road: solid, it stops the truck but ends nothing."""
    if k % 2 == 0:
        return solid(name, (point[0], 0, point[1]), (4.5, 0.8, 0.8), M + "log.json", None, (0, yaw + 70, 0),
                     children=[mesh("Crown", (2.4, 0.9, 0), (2.2, 1.6, 2.0), M + "leaves.json", "crown")])
    return solid(name, (point[0], 0, point[1]), (2.0, 1.3, 4.0), M + "wreck.json", None, (0, yaw + 20, 0),
                 children=[mesh("Roof", (0, 1.5, -0.3), (1.8, 0.5, 2.0), M + "wreck.json")])


def station():
    """The fire station at the start."""
    return obj("Station", children=[
        house("Garage", (-15, -8), 0, (12, 6, 14), RED, ROOF),
        mesh("Apron", (0, 0.004, -8), (22, 0.02, 18), M + "apron.json"),
        obj("Tower", (-15, 0, 4), children=[mesh("Mast", (0, 5, 0), (1.5, 10, 1.5), RED),
                                            mesh("Top", (0, 10.4, 0), (2.4, 0.8, 2.4), WHITE)])])


def victims(point, yaw):
    """The people waiting at the rescue point, and a flare beside them."""
    kids = []
    for i, (x, z) in enumerate(((-2.0, 3.5), (0, 4.2), (2.2, 3.6)), 1):
        kids.append(obj(f"Person{i}", (x, 0, z), children=[
            mesh("Legs", (0, 0.45, 0), (0.4, 0.9, 0.3), M + "jeans.json"),
            mesh("Body", (0, 1.2, 0), (0.5, 0.7, 0.32), M + "jacket.json"),
            mesh("Head", (0, 1.75, 0), (0.3, 0.3, 0.3), M + "skin.json", "sphere")]))
    kids.append(obj("Flare", (4.5, 0, 3), components=[comp(
        "ParticleSystem", playOnAwake=True, loop=True, duration=2, emissionRate=14, startLifetime=1.6, startSpeed=1.5,
        startSize=0.8, spread=20, gravity=[0, 0.6, 0], startColor=[1.0, 0.35, 0.2, 0.6],
        texture="textures/particle.png")]))
    return obj("Victims", (point[0], 0, point[1]), (0, yaw, 0), children=kids)


def level_group(n, row):
    legs, _, cruise = row
    route = legs_route(legs)
    segments = len(route) - 1
    children = [station(), obj("Roads", children=road_pieces(route, ROAD_WIDTH, ASPHALT, "Road", y=0.012))]
    offset = 8 - 0.2 * n
    kids = []
    for seg in range(2, segments + 1):
        if n < 5 and seg % 2:
            continue
        side = offset * (1 if seg % 2 else -1)
        p, yaw = beside(route, seg, 0.5, side)
        if route_distance(p, route) < 5:
            raise SystemExit(f"level {n}: debris {len(kids) + 1} is {route_distance(p, route):.1f} m from the road")
        kids.append(debris(f"Debris{len(kids) + 1}", p, yaw, len(kids)))
    children.append(obj("Debris", children=kids))
    p, yaw = beside(route, segments, 1.0, 0)
    children.append(finish_block("RescuePoint", p, yaw, ROAD_WIDTH, "levelend", WHITE, RED))
    children.append(victims(p, yaw))
    q, qyaw = beside(route, 1, 0.3, 8)
    children.append(sign("StationSign", q, qyaw + 180, M + "sign.json", blink=True))
    q, qyaw = beside(route, min(2, segments), 0.5, -22)
    children.append(windmill("Windmill", q, qyaw + 90, 1.6))
    children.append(scenery(200 + n, [(0, -12)] + route, 32 + 3 * n, clearance=14, margin=60,
                            setting=("town", "forest", "farm")[n % 3]))
    components = [route_component([(0, -8)] + route[1:], cruise)]
    if n == LEVELS:
        overlay, show = final_level_overlay("/Canvas/CompleteWindow", bind("/LevelMenu", "Mainmainu", "Manu"),
                                            "Everyone is safe: the game is complete!", (0.5, NEXT_Y))
        components.append(show)
        FINAL[0] = overlay
    if max(bends(route), default=0) > 60:
        raise SystemExit(f"level {n}: a bend sharper than 60 degrees")
    return obj(f"Level{n}", active=False, components=components, children=children)


FINAL = [None]


def task_panel(n, task, limit):
    return panel(f"Task{n}", (0.24, 0.275), (0.76, 0.575), (0.45, 0.08, 0.06, 0.9), active=False, children=[
        text("Title", (0.5, 0.2), (600, 70), f"Rescue {n}", 48, (1, 0.9, 0.5, 1)),
        text("Task", (0.5, 0.55), (620, 90), task, 30),
        text("Goal", (0.5, 0.85), (620, 50), f"Reach them at the flare within {limit // 60}:{limit % 60:02d}.", 26,
             (0.95, 0.9, 0.85, 1))])


def rescue_truck_template():
    """The army truck as a fire and rescue truck: red cab, white box body, a light bar."""
    red = {"components": {"MeshRenderer": {"fields": {"materials": [RED]}}}}
    white = {"components": {"MeshRenderer": {"fields": {"materials": [WHITE]}}}}
    lights = obj("LightBar", (0, 2.45, 2.15), components=[comp("rotate", speed=9)], children=[
        mesh("Lamp", (0, 0, 0), (0.34, 0.18, 0.34), AMBER, "cylinder"),
        mesh("Flash", (0.18, 0, 0), (0.12, 0.3, 0.36), M + "blue.json")])
    return {"template": "army_truck", "name": "RescueTruck",
            "comment": "a fire and rescue truck: the army truck in red and white with a turning light",
            "overrides": {"Body/Cab/CabBox": red, "Body/Cab/Bonnet": red, "Body/CargoBed/Canopy": white,
                          "Body/CargoBed/SideLeft": red, "Body/CargoBed/SideRight": red,
                          "Body/CargoBed/Sitting_Army": {"active": False}},
            "children": [lights, mesh("Box", (0, 1.6, -1.15), (2.3, 1.3, 4.2), WHITE),
                         mesh("Band", (0, 1.5, -1.15), (2.32, 0.25, 4.22), RED)]}


# [SECTION] Scenes

def level_scene():
    groups = [level_group(n, row) for n, row in enumerate(LEVEL_TABLE, 1)]
    lm = "/LevelMenu"
    manu = bind(lm, "Mainmainu", "Manu")
    complete = window("CompleteWindow", "Rescued!", (0.6, 0.95, 0.5, 1),
                      [("Next", "Next Rescue", bind(lm, "Mainmainu", "Next")), ("Menu", "Menu", manu)],
                      ["Everyone is on board and safe."], components=[comp("LevelProgress")], result=True)
    complete["children"][0]["children"].append(FINAL[0])
    fail = window("FailWindow", "Too Late!", (1, 0.4, 0.3, 1),
                  [("Restart", "Try Again", bind(lm, "Mainmainu", "Restart")), ("Menu", "Menu", manu)],
                  ["They could not wait any longer."], result=True)
    hud = obj("HUD", active=False, children=[
        # Mainmainu's back key opens the leave question here, so the back key does not pause;
        # a QuitHold keeps the level still while the question is up.
        pause_button(bind(lm, "Mainmainu", "Pause"), color=(0.45, 0.35, 0.35, 1), back_key=False),
        obj("Sound", components=[
            comp("Image", anchorMin=[0.85, 0.08], anchorMax=[0.85, 0.08], size=[110, 55], position=[0, 0],
                 picture=SOUND[0], takesPresses=False),
            comp("Button", anchorMin=[0.85, 0.08], anchorMax=[0.85, 0.08], size=[110, 55], position=[0, 0],
                 color=[1, 1, 1, 0], pressedColor=[1, 1, 1, 0.25], onClick=bind(lm, "Mainmainu", "Sound"))]),
        text("Objective", (0.5, TOP_LINE_Y), (900, 50), "Reach the people waiting at the flare", 30),
        progress_line(["{left} m to the flare   \u00b7   {clock} left"])])
    opening = panel("Opening", (0.32, 0.02), (0.68, 0.14), (0.45, 0.08, 0.06, 0.9), children=[
        text("Caption", (0.5, 0.5), (440, 60), "Rescue team, go!", 40, (1, 0.9, 0.5, 1))])
    leave = panel("LeaveWindow", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.12, 0.08, 0.08, 1), children=[
            text("Question", (0.5, 0.25), (500, 80), "Leave this rescue?", 44),
            button("Yes", (0.3, 0.7), "Yes", manu, (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(lm, "Mainmainu", "QuitNO"), size=(170, 75))])])
    leave["components"][0]["fields"]["modal"] = True  # the speedometer and Brake button draw under it
    clock = level_clock(["/Canvas/CompleteWindow"], ["/Canvas/FailWindow"], levelFrom="Levelselection",
                        timeLimits=[time_limit(n, row) for n, row in enumerate(LEVEL_TABLE, 1)],
                        timeoutWindow="/Canvas/FailWindow", timeoutReason="Time ran out before the truck got there.")
    canvas = obj("Canvas", components=[clock],
                 children=[
        hud, opening, obj("Tasks", children=[task_panel(n, row[1], time_limit(n, row))
                                                 for n, row in enumerate(LEVEL_TABLE, 1)]),
        window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1),
               [("Resume", "Resume", bind(lm, "Mainmainu", "Resume")),
                ("Restart", "Restart", bind(lm, "Mainmainu", "Restart")), ("Menu", "Menu", manu),
                settings_button()]),
        complete, fail, leave, settings_window()])
    script = {f"{kind}{n}": f"/{'Level' if kind == 'Level' else 'Canvas/Tasks/Task'}{n}"
              for n in range(1, LEVELS + 1) for kind in ("Level", "Task")}
    truck = vehicle("rescue_truck", 0, [comp("LevComplete", levelComplete="/Canvas/CompleteWindow")])
    return {
        "name": "Rescue levels 1-10 (written by tools/gen_rescue.py)",
        "objects": [
            physics(), obj("SceneStart", components=[comp("SceneStart")]), sun(),
            ground(GRASS, (0, 100), (900, 900)),
            obj("LevelScript", components=[comp("levelactive", **script)]),
            obj("LevelMenu", components=[
                comp("Mainmainu", Mainpanel="/Canvas/HUD", loading="/Canvas/Opening", Quite="/Canvas/LeaveWindow",
                     pauser="/Canvas/PauseWindow", restart="/Canvas/PauseWindow/Box/Restart",
                     resume="/Canvas/PauseWindow/Box/Resume", sound_button="/Canvas/HUD/Sound", soundImages=SOUND,
                     moreGamesUrl=MORE_GAMES_URL),
                comp("AudioSource", clip=CLICK, playOnAwake=False),
                comp("TimeHold", window="/Canvas/LeaveWindow")]),
            *groups, truck, chase_camera("/Vehicle", 11, 4.5),
            navigation(clear_of=[f"/Canvas/Tasks/Task{n}" for n in range(1, LEVELS + 1)]), canvas,
        ],
    }


def menu_scene():
    lp = "/Canvas/LevelPanel"
    menu = "/Menu"
    # "count" rises to 1 at most in a shared level scene: only level 2 has a lock that play opens.
    buttons, locks = level_button_grid("Level_", LEVELS, lambda n: bind(lp, "Levelselection", f"level_{n}"),
                                       lock_count=1, color=(0.75, 0.3, 0.25, 1))
    level_panel = panel("LevelPanel", color=(0.14, 0.08, 0.08, 1), active=False, components=[
        comp("Levelselection", level_selection=lp, lockImages=[f"{lp}/Locks/Lock_2"]),
        comp("AudioSource", clip=CLICK, playOnAwake=False)], children=[
        text("Title", (0.5, 0.12), (800, 90), "Choose a Rescue", 56, (1, 0.85, 0.4, 1)),
        text("Sub", (0.5, 0.2), (1000, 40), "Finish a rescue to open rescue 2", 26, (0.9, 0.85, 0.85, 1)),
        *buttons, obj("Locks", children=locks),
        button("Back", (0.12, 0.84), "Back", bind(menu, "Mainmainu", "Back"), (0.45, 0.35, 0.35, 1), (180, 70)),
        replays_button((0.88, 0.84)),
    ])
    main_panel = obj("MainPanel", active=False, children=[
        text("Title", (0.5, 0.14), (1000, 110), "CONVOY RESCUE", 76, (1, 0.4, 0.3, 1)),
        text("Subtitle", (0.5, 0.25), (1000, 50), "Ten calls for help, one rescue truck", 30),
        button("Play", (0.5, 0.5), "Play", bind(menu, "Mainmainu", "play"), (0.75, 0.3, 0.25, 1), (300, 100), 44),
        button("More", (0.5, 0.7), "More Games", bind(menu, "Mainmainu", "More"), size=(240, 80)),
        obj("Sound", components=[
            comp("Image", anchorMin=[0.93, 0.08], anchorMax=[0.93, 0.08], size=[110, 55], position=[0, 0],
                 picture=SOUND[0], takesPresses=False),
            comp("Button", anchorMin=[0.93, 0.08], anchorMax=[0.93, 0.08], size=[110, 55], position=[0, 0],
                 color=[1, 1, 1, 0], pressedColor=[1, 1, 1, 0.25], onClick=bind(menu, "Mainmainu", "Sound"))]),
    ])
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.12, 0.08, 0.08, 0.95), children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(menu, "Mainmainu", "Quityes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(menu, "Mainmainu", "QuitNO"), size=(170, 75))])])
    loading = panel("Loading", color=(0.06, 0.05, 0.05, 1), picture="textures/menu/loading.png", children=[
        text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 4.0, -14), (10, 12, 0)), sun((45, -40, 0), (0.38, 0.4, 0.45, 1)),
        mesh("Grass", (0, -0.05, 20), (200, 0.1, 200), GRASS),
        mesh("Road", (3, 0.012, 40), (8, 0.02, 80), ASPHALT),
        station(),
        obj("Truck", (3, 0, 6), (0, -20, 0), children=[
            mesh("Chassis", (0, 0.7, 0), (2.2, 0.4, 6.4), DARK), mesh("Cab", (0, 1.6, 2.3), (2.3, 1.8, 1.7), RED),
            mesh("Box", (0, 1.7, -1.0), (2.3, 1.6, 4.0), WHITE), mesh("Band", (0, 1.6, -1.0), (2.32, 0.25, 4.02), RED),
            mesh("Lamp", (0, 2.6, 2.3), (0.4, 0.2, 0.4), AMBER, "cylinder"),
            *[mesh(f"Wheel{i}", (x, 0.5, z), (1.0, 0.3, 1.0), DARK, "cylinder", (0, 0, 90))
              for i, (x, z) in enumerate(((-1.1, 2.2), (1.1, 2.2), (-1.1, -1.8), (1.1, -1.8)), 1)]]),
        victims((-6, 22), 160), windmill("Windmill", (20, 60), -80),
        scenery(0, [(3, -10), (3, 90)], 24, clearance=14, margin=40),
        house("Cottage", (12, 30), 20, (6, 3.2, 5), WALL, ROOF), mesh("Pole", (-3, 2, 12), (0.2, 4, 0.2), STEEL),
    ])
    return {
        "name": "Rescue main menu (written by tools/gen_rescue.py)",
        "objects": [
            backdrop,
            obj("Menu", components=[
                comp("Mainmainu", Mainpanel="/Canvas/MainPanel", level_selection=lp, loading="/Canvas/Loading",
                     Quite="/Canvas/QuitPanel", sound_button="/Canvas/MainPanel/Sound", soundImages=SOUND,
                     moreGamesUrl=MORE_GAMES_URL),
                comp("AudioSource", clip=CLICK, playOnAwake=False), comp("SceneStart")]),
            ad_manager(),
            obj("Canvas", children=[main_panel, level_panel, loading, quit_panel, replays_window("Rescue")]),
        ],
    }


TEMPLATES = {"rescue_truck": rescue_truck_template()}

MATERIALS = {
    "red": {"color": [0.8, 0.12, 0.1, 1]},
    "white": {"color": [0.94, 0.94, 0.92, 1]},
    "amber": {"color": [1.0, 0.6, 0.0, 1]},
    "blue": {"color": [0.2, 0.4, 1.0, 1]},
    "apron": {"color": [0.58, 0.58, 0.56, 1]},
    "log": {"color": [0.4, 0.28, 0.16, 1]},
    "leaves": {"color": [0.2, 0.42, 0.15, 1]},
    "wreck": {"color": [0.35, 0.38, 0.42, 1]},
    "jeans": {"color": [0.2, 0.28, 0.5, 1]},
    "jacket": {"color": [0.95, 0.5, 0.1, 1]},
    "skin": {"color": [0.85, 0.66, 0.5, 1]},
    "sign": {"color": [1, 1, 1, 1], "mainTexture": "textures/missions_blink_2.png"},
}


def main(argv):
    scenes = [("MainMenu", "main_menu", menu_scene()), ("Rescues", "levels", level_scene())]
    write_build(argv, "rescue", SCENE_DIR, scenes, TEMPLATES, MATERIALS)


if __name__ == "__main__":
    main(sys.argv[1:])
