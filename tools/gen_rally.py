#!/usr/bin/env python3
"""Writes the rally game: its build (assets/builds/rally.json), the menu scene and the ten
level scenes (assets/scenes/rally/) and the materials they use, from the level table below.
Run from anywhere: python3 tools/gen_rally.py [--out ASSETS_DIR].

Every level is a checkpoint run: a road through its own terrain, a gate (Checkpoint) in the
middle of every stretch but the last, one gate visible at a time under the level's
CheckpointController, a guide arrow above the car that points at the visible gate, and a
solid finish bar ("Finish") at the road's end, switched on (FinishGate) once the last gate is
passed. Water ("fail" triggers) and cliff edges and rockfalls ("LevelFail" solids) lie beside
the road. Two clocks are on screen: the level's allowance (Timer1, which turns red when it is
used up) and a clock that ends the run, LevelTimer (120 s) or Timer (150 s) by level.

A route is given as legs from the start: (turn in degrees, positive to the right; length in
metres). Props beside a route are placed as (segment, fraction along it, sideways offset from
its middle; positive is to the right when driving). The root object "Level" carries the
LevelRoute that the autopilot follows: the start, every gate and the finish.
"""

import math
import sys

from gen_missions import (ad_manager, check_clear, route_component, scene_start, scenery, sign,
                          start_panel, windmill, START_PANEL)
from scenelib import kit_scenery, replays_button, replays_window
from scenelib import (write_build, music_duck, CLICK, MORE_GAMES_URL, beside, bends, bind, button, camera, chase_camera, checkpoint_gate,
                      comp, finish_line, ground, guide_arrow, image, instance, legs, mesh, obj, palm, panel,
                      physics, r4, road_pieces, route_bounds, route_distance, solid, sun, text, trigger,
                      window, zone_clearance, Rng, scatter, tree,
                      settings_button, settings_window, pause_button, navigation, fail_cause, hud_line, level_clock)

SCENE_DIR = "scenes/rally"
R = "materials/rally_"
M = "materials/missions_"
ROAD_WIDTH = 10.0
CRUISE = 14

# [SECTION] Level table

# (title, theme, clock, route legs, water: (segment, fraction, side, width, length), canyon
# edges: (segment, fraction, side, width, length), rockfalls: (segment, fraction, side), shortcut markers (arrow):
# (segment, fraction), objective line)
LEVELS = [
    ("Meadow Sprint", "meadow", "LevelTimer",
     [(0, 60), (25, 60), (-35, 60), (20, 60), (0, 40)],
     [], [], [], [(3, 0.7)], "Drive through every gate, then cross the finish line."),
    ("Lakeside Loop", "meadow", "Timer",
     [(0, 70), (-30, 75), (-30, 70), (40, 75), (35, 70), (0, 40)],
     [(3, 0.4, 36, 30, 45)], [], [], [], "Keep out of the lake!"),
    ("Desert Dunes", "desert", "LevelTimer",
     [(0, 65), (35, 60), (-20, 70), (-40, 60), (25, 65), (0, 40)],
     [], [], [(2, 0.5, 8), (4, 0.5, -8), (5, 0.4, 8)], [(3, 0.3)], "Mind the rockfalls beside the track."),
    ("Canyon Run", "canyon", "Timer",
     [(0, 75), (-25, 80), (40, 75), (15, 75), (-45, 75), (20, 75), (0, 40)],
     [], [(2, 0.5, 17, 14, 30), (4, 0.5, -17, 14, 30), (6, 0.5, 17, 14, 30)], [(3, 0.5, -8), (5, 0.5, 8)], [],
     "Stay on the road: the canyon edges are deadly."),
    ("Pine Forest", "forest", "LevelTimer",
     [(0, 80), (30, 85), (30, 80), (-40, 90), (-40, 80), (30, 85), (0, 45)],
     [(4, 0.5, -34, 40, 60)], [], [(2, 0.5, -8), (6, 0.5, 8)], [(4, 0.6)], "A quick run through the pines."),
    ("Coast Road", "coast", "Timer",
     [(0, 80), (20, 80), (-20, 80), (15, 75), (0, 40)],
     [(2, 0.5, -100, 120, 300)], [], [(2, 0.5, -8)], [], "The sea is close: keep to the coast road."),
    ("Mountain Pass", "canyon", "LevelTimer",
     [(0, 70), (30, 70), (30, 70), (-35, 70), (-40, 70), (-30, 70), (35, 70), (40, 70), (0, 70), (-25, 70),
      (0, 40)],
     [], [(2, 0.5, -17, 14, 30), (5, 0.5, 17, 14, 30), (8, 0.5, -17, 14, 30)],
     [(3, 0.5, 8), (4, 0.5, -8), (6, 0.5, 8), (9, 0.5, -8)], [(7, 0.5)],
     "A long climb: the pass clock gives you two minutes."),
    ("Snow Field", "snow", "Timer",
     [(0, 70), (-35, 70), (35, 70), (35, 70), (-30, 70), (-30, 70), (20, 65), (0, 40)],
     [(2, 0.5, -34, 40, 50), (5, 0.5, 36, 44, 55)], [], [(4, 0.5, 8), (6, 0.5, -8)], [(5, 0.5)],
     "Frozen lakes do not hold a car: stay on the road."),
    ("Marsh Dash", "marsh", "LevelTimer",
     [(0, 70), (30, 75), (-30, 70), (-30, 75), (30, 70), (30, 75), (-35, 70), (0, 75), (0, 40)],
     [(1, 0.5, 30, 34, 45), (3, 0.5, -30, 34, 50), (5, 0.5, 30, 34, 50), (8, 0.5, -30, 34, 50)], [], [(3, 0.5, 8), (7, 0.5, -8)], [],
     "Ponds on both sides and little time to spare."),
    ("Grand Rally", "canyon", "Timer",
     [(0, 60), (35, 60), (-30, 60), (-40, 60), (30, 60), (40, 60), (-35, 60), (-30, 60), (30, 60), (0, 60),
      (0, 40)],
     [(2, 0.5, -34, 40, 50)], [(3, 0.5, 17, 14, 30), (6, 0.5, -17, 14, 30), (9, 0.5, 17, 14, 30)],
     [(2, 0.5, -8), (5, 0.5, 8), (8, 0.5, -8), (10, 0.5, 8)], [(4, 0.5)],
     "The final run: every gate, every hazard, the tightest clock."),
]

LEVEL_COUNT = len(LEVELS)
# Each level's target time in seconds: the allowance that its Timer1 counts down.
TARGET_TIMES = [80, 100, 80, 100, 100, 60, 750, 75, 80, 70]

# Ground, road and scenery of each theme.
THEMES = {
    "meadow": {"ground": "materials/army_grass.json", "road": M + "asphalt.json", "sky": [0.55, 0.72, 0.92, 1],
               "trees": "tree", "count": 40},
    "desert": {"ground": R + "sand.json", "road": R + "dirt.json", "sky": [0.85, 0.78, 0.62, 1], "trees": "palm",
               "count": 18},
    "canyon": {"ground": R + "rock.json", "road": R + "dirt.json", "sky": [0.75, 0.6, 0.48, 1], "trees": "tree",
               "count": 14},
    "forest": {"ground": R + "moss.json", "road": M + "gravel.json", "sky": [0.5, 0.62, 0.7, 1], "trees": "tree",
               "count": 90},
    "coast": {"ground": R + "sand.json", "road": M + "asphalt.json", "sky": [0.6, 0.8, 0.95, 1], "trees": "palm",
              "count": 30},
    "snow": {"ground": R + "snow.json", "road": R + "packed_snow.json", "sky": [0.78, 0.84, 0.9, 1],
             "trees": "tree", "count": 40},
    "marsh": {"ground": R + "marsh.json", "road": R + "dirt.json", "sky": [0.6, 0.66, 0.62, 1], "trees": "tree",
              "count": 36},
}


def route_of(level):
    return legs((0, 0), 0, level[3])


# [SECTION] Level pieces

def gate_points(route):
    """Where the gates stand: the middle of every stretch but the last, with its heading."""
    return [beside(route, i, 0.5, 0) for i in range(1, len(route) - 1)]


def rockfall(name, point, yaw, rng):
    """A heap of boulders at a cliff foot, tagged "LevelFail": driving into it ends the run."""
    kids = [mesh(f"Boulder{i}", (rng.uniform(-1.5, 1.5), 0.8 + 0.3 * i, rng.uniform(-1.5, 1.5)),
                 (rng.uniform(1.6, 2.4),) * 3, R + "boulder.json", ("rock", "boulder")[i % 2]) for i in range(3)]
    o = solid(name, (point[0], 0, point[1]), (3.4, 2.4, 3.4), R + "boulder.json", "LevelFail", (0, yaw, 0),
              children=kids, shape="boulder")
    o["components"].append(fail_cause("You crashed into a rockfall."))
    return o


def lake(name, point, yaw, width, length, frozen):
    """Water beside the road (ice on a snow level) with a shore around it; driving in fails
    the level."""
    surface = obj("Surface", (0, 0.03, 0), scale=[r4(width / 10), 1, r4(length / 10)],
                  components=[comp("MeshRenderer", mesh="primitive:plane",
                                   materials=[R + "ice.json" if frozen else M + "water.json"]),
                              *([] if frozen else [comp("WaterMovement")])])
    reason = "The ice gave way under your car." if frozen else "You drove into the lake."
    return trigger(name, point, yaw, (width, 3, length), "fail", components=[fail_cause(reason)], children=[
        mesh("Shore", (0, 0.012, 0), (width + 4, 0.02, length + 4), R + ("snow_shore.json" if frozen else "shore.json")),
        surface])


def canyon(name, point, yaw, width, length):
    """A drop beside the road: a dark chasm behind a low fence; entering it fails the level."""
    return trigger(name, point, yaw, (width, 3, length), "fail", components=[fail_cause("You fell into the canyon.")],
                   children=[
        mesh("Chasm", (0, 0.015, 0), (width, 0.02, length), R + "chasm.json"),
        mesh("RimNear", (-width / 2, 0.3, 0), (0.6, 0.6, length), R + "rock_light.json"),
        mesh("RimFar", (width / 2, 1.2, 0), (1.2, 2.4, length), R + "rock_light.json")])


# The scenery kit of each theme (tools/scenelib.py KITS).
THEME_KITS = {"meadow": "farm", "desert": "desert", "canyon": "desert", "forest": "forest", "coast": "docks",
              "snow": "snow", "marsh": "forest"}


def themed_scenery(n, route, theme, keep):
    """The theme's own scenery and its scenery kit around the route."""
    own = themed_trees(n, route, theme, keep)
    taken = [tuple(k["position"][::2]) for k in own["children"]]
    own["children"].append(kit_scenery(
        THEME_KITS[theme], 70 + n, [route], lambda p: keep(p) and all(math.hypot(p[0] - q[0], p[1] - q[1]) >= 5
                                                                    for q in taken),
        14, 60, 30, near=ROAD_WIDTH / 2, name="KitTheme"))  # beside the plain theme's own "Kit"
    return own


def themed_trees(n, route, theme, keep):
    t = THEMES[theme]
    if t["trees"] == "palm":
        rng = Rng(100 + n)
        points = scatter(rng, t["count"], route_bounds(route, 60), lambda p: route_distance(p, route) >= 14 and keep(p))
        return obj("Scenery", children=[palm(f"Palm{i}", p, rng.uniform(4.5, 7), M + "trunk.json",
                                             M + "leaves.json", rng.uniform(0, 360)) for i, p in enumerate(points, 1)])
    if theme == "snow":
        rng = Rng(200 + n)
        points = scatter(rng, t["count"], route_bounds(route, 60), lambda p: route_distance(p, route) >= 14 and keep(p))
        return obj("Scenery", children=[tree(f"Pine{i}", p, rng.uniform(4, 8), M + "trunk.json", R + "pine_snow.json",
                                             rng.uniform(0, 90)) for i, p in enumerate(points, 1)])
    if theme == "canyon":
        rng = Rng(300 + n)
        points = scatter(rng, t["count"] * 2, route_bounds(route, 70), lambda p: route_distance(p, route) >= 22 and keep(p))
        return obj("Scenery", children=[mesh(f"Mesa{i}", (p[0], 0, p[1]), (rng.uniform(6, 14), rng.uniform(6, 16),
                                                                           rng.uniform(6, 14)),
                                             R + ("rock.json" if i % 2 else "rock_light.json"), "boulder", rotation=(0, rng.uniform(0, 90), 0))
                                        for i, p in enumerate(points, 1)])
    return scenery(n, route, t["count"], keep, clearance=14, margin=60)


def clock_widgets(cls):
    if cls == "LevelTimer":
        return [text("ClockLabel", (0.5, 0.04), (260, 36), "Time left", 24),
                text("Clock", (0.5, 0.1), (260, 60), "2:0", 46, (1, 0.9, 0.4, 1))]
    return [text("ClockLabel", (0.5, 0.04), (260, 36), "Time left", 24),
            text("Clock", (0.5, 0.1), (260, 60), "2:30", 46, (1, 0.9, 0.4, 1))]


def clock_component(cls):
    if cls == "LevelTimer":
        return comp("LevelTimer", timeText="/Canvas/HUD/Clock", levelFail="/Canvas/TimeOutWindow")
    return comp("Timer", Timertext="/Canvas/HUD/Clock", Laitime="/Canvas/TimeOutWindow")


def level_scene(n, level):
    title, theme, clock, _, waters, pits, rocks, shortcuts, objective = level
    t = THEMES[theme]
    route = route_of(level)
    children = [obj("Roads", children=road_pieces(route, ROAD_WIDTH, t["road"], "Road", y=0.06))]
    gates = gate_points(route)
    checkpoints = []
    for i, (p, yaw) in enumerate(gates, 1):
        checkpoints.append(checkpoint_gate(f"Checkpoint{i}", p, yaw, ROAD_WIDTH, R + "post.json", R + "banner.json",
                                           [comp("Checkpoint")]))
    children.append(obj("Checkpoints", children=checkpoints))
    markers = []
    for k, (seg, frac) in enumerate(shortcuts, 1):
        p, yaw = beside(route, seg, frac, 0)
        markers.append(checkpoint_gate(f"Marker{k}", p, yaw, ROAD_WIDTH, M + "steel.json", R + "marker.json",
                                       [comp("arrow")], tag="Marker"))
    if markers:
        children.append(obj("Markers", children=markers))
    end_yaw = beside(route, len(route) - 1, 1.0, 0)[1]
    children.append(finish_line("Finish", route[-1], end_yaw, ROAD_WIDTH, R + "finish_bar.json", R + "checker.json",
                                M + "steel.json"))
    # A flag by the start line.
    p, yaw = beside(route, 1, 0.02, -7.5)
    children.append(sign("StartSign", p, yaw + 180, R + "banner.json"))

    fails = []
    zones = []
    for k, (seg, frac, side, w, length) in enumerate(waters, 1):
        p, yaw = beside(route, seg, frac, side)
        fails.append(lake(f"Lake{k}", p, yaw, w, length, theme == "snow"))
        zones.append((p[0], p[1], yaw, w, length))
    for k, (seg, frac, side, w, length) in enumerate(pits, 1):
        p, yaw = beside(route, seg, frac, side)
        fails.append(canyon(f"Canyon{k}", p, yaw, w, length))
        zones.append((p[0], p[1], yaw, w, length))
    for f, (cx, cz, yaw, w, length) in zip(fails, zones):
        check_clear(n, route, f["name"], zone_clearance(route, (cx, cz), yaw, w, length), 9)
    if fails:
        children.append(obj("FailZones", children=fails))
    rng = Rng(n)
    falls = []
    for k, (seg, frac, side) in enumerate(rocks, 1):
        p, yaw = beside(route, seg, frac, side)
        check_clear(n, route, f"rockfall {k}", route_distance(p, route), 7.5)
        falls.append(rockfall(f"Rockfall{k}", p, yaw, rng))
    if falls:
        children.append(obj("Rockfalls", children=falls))

    def keep(p):
        return all(zone_clearance([p, p], (cx, cz), yaw, w, length) > 6 for (cx, cz, yaw, w, length) in zones)
    children.append(themed_scenery(n, route, theme, keep))
    p, yaw = beside(route, 1, 0.4, -20)
    children.append(windmill("Windmill", p, yaw + 90, 2.0, "Rotate" if n % 2 else "rotate"))

    waypoints = [(0, -8), route[0]] + [p for p, _ in gates] + [route[-1]]
    level_obj = obj("Level", components=[
        route_component(waypoints, CRUISE),
        comp("CheckpointController", CheckpointsList=[f"/Level/Checkpoints/Checkpoint{i}" for i in range(1, len(gates) + 1)],
             Arrow="/Vehicle/GuideArrow"),
        comp("FinishGate", chain="/Level", targets=["/Level/Finish", "/Canvas/HUD/FinishHint"]),
    ], children=children)

    car = instance("small_car", "Vehicle", (0, 0.5, -8), (0, 0, 0), components=[
        comp("compl_fail", fail="/Canvas/FailWindow", complete="/Canvas/CompleteWindow",
             pause_panal="/Canvas/PauseWindow"),
        comp("CanvasControl", Levelfail="/Canvas/FailWindow", LevelComplete="/Canvas/CompleteWindow"),
        comp("Autopilot"), comp("VehicleReset")])
    car["children"] = [guide_arrow("GuideArrow", 2.6, R + "arrow.json")]
    canvas = level_canvas(n, title, objective, clock)
    xs = [p[0] for p in route]
    zs = [p[1] for p in route]
    return {
        "name": f"Rally level {n}: {title} (written by tools/gen_rally.py)",
        "objects": [
            physics(), scene_start(), obj("LevelNumber", components=[comp("LevelNumber", level=n)]), sun(),
            ground(t["ground"], ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2), (800, 800)),
            level_obj, car,
            chase_camera("/Vehicle", 7.5, 3, t["sky"]),
            ad_manager(),
            navigation(clear_of=[START_PANEL]),
            canvas,
        ],
    }


def level_canvas(n, title, objective, clock):
    v, cs = "/Vehicle", "/Canvas"
    last = n == LEVEL_COUNT
    shade = (0, 0, 0, 0.35)
    hud = [
        image("AllowanceBack", (0.1, 0.08), (200, 110), color=shade, takes_presses=False),
        image("ClockBack", (0.5, 0.08), (220, 110), color=shade, takes_presses=False),
        image("HintBack", (0.5, 0.88), (640, 48), color=shade, takes_presses=False),
        text("AllowanceLabel", (0.1, 0.04), (240, 36), "Target time", 24),
        text("Allowance", (0.1, 0.1), (240, 60), "000", 46, (0.6, 1, 0.6, 1),
             components=[comp("Timer1", time="/Canvas/HUD/Allowance", game_over="/Canvas/FailWindow")]),
        *clock_widgets(clock),
        text("Hint", (0.5, 0.88), (900, 44), "Follow the arrow through the gates", 28, (0.95, 0.95, 0.85, 1)),
        text("FinishHint", (0.5, 0.18), (900, 50), "Last gate passed: cross the finish line!", 34,
             (1, 0.85, 0.3, 1), active=False),
        hud_line("Progress", (0.1117, 0.215), (230, 44), components=[comp(
            "ProgressCounter", text="/Canvas/HUD/Progress/Text", checkpoints="/Level", steps=["/Canvas/HUD/FinishHint"],
            lines=["Gates {gate}/{gates}", "Gates {gate}/{gates}: finish!"])]),
    ]
    finished = ["You have finished every rally level."] if last else ["All gates passed!"]
    clock_of_run = level_clock([f"{cs}/CompleteWindow"], [f"{cs}/FailWindow", f"{cs}/TimeOutWindow"],
                               ["You left the road.", "The clock ran out."], level=n, targetTime=TARGET_TIMES[n - 1])
    return obj("Canvas", components=[clock_component(clock), comp("coroutine", panel="/Canvas/StartPanel"),
                                     comp("pauseGame", pauseWindow="/Canvas/PauseWindow", ButtonClick=CLICK),
                                     clock_of_run],
               children=[
                   obj("HUD", children=[pause_button(bind(cs, "pauseGame", "pause")), *hud]),
                   start_panel(n, objective, title),
                   window("PauseWindow", "Paused", (0.95, 0.9, 0.7, 1), [
                       ("Resume", "Resume", bind(cs, "pauseGame", "resume")),
                       ("Restart", "Restart", bind(v, "compl_fail", "restart")),
                       ("Menu", "Menu", bind(v, "compl_fail", "menu")), settings_button()]),
                   window("CompleteWindow", "Game Complete!" if last else "Level Complete", (0.6, 0.95, 0.5, 1), [
                       ("Restart", "Restart", bind(v, "compl_fail", "restart")),
                       ("Next", "Main Menu" if last else "Next Level", bind(v, "compl_fail", "next")),
                       ("Menu", "Menu", bind(v, "compl_fail", "menu"))], finished, result=True),
                   window("FailWindow", "Level Failed", (1, 0.4, 0.3, 1), [
                       ("Restart", "Restart", bind(v, "compl_fail", "restart")),
                       ("Menu", "Menu", bind(v, "compl_fail", "menu"))], result=True),
                   window("TimeOutWindow", "Time Out", (1, 0.55, 0.25, 1), [
                       ("Restart", "Restart", bind(v, "compl_fail", "restart")),
                       ("Menu", "Menu", bind(v, "compl_fail", "menu"))], result=True),
                   settings_window(),
               ])


# [SECTION] Menu

def panel_menu_scene(title, backdrop, buttons, locks, lock_count, look):
    """A `MainMenu` panel menu (loading panel, main panel, quit panel) with a `level_Selection`
    screen on its level panel, over a 3D backdrop. `buttons` and `locks` are the level panel's
    level buttons (with any captions) and lock images; `look` names the texts and colours:
    level_panel, level_title, level_title_y, level_title_color, kinds, kinds_y, kinds_font,
    kinds_color, title, title_color, subtitle, subtitle_color, play_color, box_color."""
    menu = "/Menu"
    lp = "/Canvas/LevelPanel"
    level_panel = panel("LevelPanel", color=look["level_panel"], active=False, components=[
        comp("level_Selection", btn_click=CLICK, lockImages=[f"{lp}/Locks/Lock_{i}" for i in range(2, lock_count + 1)],
             loading_panel=f"{lp}/Loading")], children=[
        text("Title", (0.5, look["level_title_y"]), (800, 90), look["level_title"], 56, look["level_title_color"]),
        text("Kinds", (0.5, look["kinds_y"]), (1000, 40), look["kinds"], look["kinds_font"], look["kinds_color"]),
        *buttons,
        obj("Locks", children=locks),
        button("Back", (0.12, 0.84), "Back", bind(menu, "MainMenu", "back"), (0.4, 0.42, 0.35, 1), (180, 70)),
        replays_button((0.88, 0.84)),
        panel("Loading", color=(0.05, 0.05, 0.05, 1), active=False, picture="textures/menu/loading.png", children=[
            text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)]),
    ])
    main_panel = obj("MainPanel", active=False, children=[
        text("Title", (0.5, 0.14), (1000, 110), look["title"], 80, look["title_color"]),
        text("Subtitle", (0.5, 0.25), (1000, 50), look["subtitle"], 30, look["subtitle_color"]),
        button("Play", (0.5, 0.5), "Play", bind(menu, "MainMenu", "Play"), look["play_color"], (300, 100), 44),
        button("More", (0.5, 0.7), "More Games", bind(menu, "MainMenu", "More"), size=(240, 80)),
        button("SoundOn", (0.93, 0.08), "", bind(menu, "MainMenu", "SoundOn"), (1, 1, 1, 1), (110, 55),
               picture="textures/menu/sound_on.png"),
        button("SoundOff", (0.93, 0.08), "", bind(menu, "MainMenu", "SoundOff"), (1, 1, 1, 1), (110, 55),
               picture="textures/menu/sound_off.png", active=False),
    ])
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=look["box_color"], children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(menu, "MainMenu", "Yes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(menu, "MainMenu", "No"), size=(170, 75))])])
    loading_panel = panel("LoadingPanel", color=(0.05, 0.05, 0.05, 1), picture="textures/menu/loading.png", children=[
        text("Caption", (0.5, 0.85), (600, 60), "Loading...", 40)])
    return {
        "name": title,
        "objects": [
            backdrop,
            obj("Menu", components=[
                comp("MainMenu", levelSelectionPanel=lp, MainPanel="/Canvas/MainPanel", Loading="/Canvas/LoadingPanel",
                     Exit="/Canvas/QuitPanel", Soundf="/Canvas/MainPanel/SoundOff",
                     Soundn="/Canvas/MainPanel/SoundOn", moreGamesUrl=MORE_GAMES_URL),
                comp("AudioSource", clip=CLICK, playOnAwake=False),
                comp("SceneStart")]),
            ad_manager(),
            obj("Canvas", children=[main_panel, level_panel, loading_panel, quit_panel,
                                    replays_window(look.get("level_word", "Level"))]),
        ],
    }


def menu_scene():
    lp = "/Canvas/LevelPanel"
    buttons, locks = [], []
    for i in range(1, LEVEL_COUNT + 1):
        col, row = (i - 1) % 5, (i - 1) // 5
        anchor = (0.18 + 0.16 * col, 0.36 + 0.24 * row)
        buttons.append(button(f"Level_{i}", anchor, str(i), bind(lp, "level_Selection", f"level_{i}"),
                              (0.75, 0.45, 0.15, 1), size=(130, 110), font=44))
        if i >= 2:
            locks.append(image(f"Lock_{i}", anchor, (104, 104), "textures/lock.png", (1, 1, 1, 0.97)))
    track = legs((3, -10), 0, [(0, 30), (25, 30), (30, 30)])
    backdrop = obj("Backdrop", children=[
        camera("Camera", (0, 4.0, -12), (12, 10, 0), background=THEMES["desert"]["sky"]),
        sun((45, -40, 0), (0.4, 0.38, 0.36, 1)),
        mesh("Sand", (0, -0.05, 20), (220, 0.1, 220), R + "sand.json"),
        *road_pieces(track, 8, R + "dirt.json", "Track", y=0.02),
        checkpoint_gate("Gate", (3, 8), 0, 8, R + "post.json", R + "banner.json"),
        *[mesh(f"Mesa{i}", (x, 0, z), (w, h, w), R + "rock.json") for i, (x, z, w, h) in
          enumerate(((-30, 60, 14, 14), (25, 75, 18, 10), (-12, 90, 10, 18), (40, 40, 8, 8)), 1)],
        *[palm(f"Palm{i}", (x, z), 6, M + "trunk.json", M + "leaves.json", 40 * i) for i, (x, z) in
          enumerate(((-8, 10), (-12, 24), (12, 18), (-4, 40)), 1)],
    ])
    return panel_menu_scene("Rally main menu (written by tools/gen_rally.py)", backdrop, buttons, locks, LEVEL_COUNT, {
        "level_panel": (0.12, 0.1, 0.08, 1), "level_title": "Select Stage", "level_title_y": 0.12,
        "level_title_color": (1, 0.75, 0.3, 1),
        "kinds": "Meadow, lake, desert, canyon, forest, coast, pass, snow, marsh", "kinds_y": 0.2, "kinds_font": 26,
        "kinds_color": (0.9, 0.88, 0.8, 1), "title": "CONVOY RALLY", "title_color": (0.8, 0.25, 0.08, 1),
        "subtitle": "Checkpoint runs against the clock", "subtitle_color": (0.22, 0.12, 0.05, 1),
        "play_color": (0.85, 0.5, 0.15, 1), "box_color": (0.12, 0.1, 0.08, 0.95), "level_word": "Stage"})


# [SECTION] Materials

MATERIALS = {
    "sand": {"color": [0.86, 0.76, 0.52, 1]},
    "dirt": {"color": [0.55, 0.42, 0.3, 1]},
    "rock": {"color": [0.62, 0.4, 0.28, 1]},
    "rock_light": {"color": [0.74, 0.55, 0.4, 1]},
    "boulder": {"color": [0.5, 0.45, 0.42, 1]},
    "chasm": {"color": [0.08, 0.06, 0.05, 1]},
    "moss": {"color": [0.2, 0.36, 0.18, 1]},
    "snow": {"color": [0.93, 0.95, 0.98, 1]},
    "packed_snow": {"color": [0.72, 0.76, 0.82, 1]},
    "pine_snow": {"color": [0.2, 0.38, 0.3, 1]},
    "marsh": {"color": [0.34, 0.4, 0.24, 1]},
    "post": {"color": [0.95, 0.95, 0.95, 1]},
    "banner": {"color": [0.95, 0.35, 0.1, 1]},
    "marker": {"color": [0.2, 0.6, 0.95, 1]},
    "finish_bar": {"color": [0.95, 0.95, 0.95, 1]},
    "checker": {"color": [1, 1, 1, 1], "mainTexture": "textures/checker.png"},
    "arrow": {"color": [1.0, 0.85, 0.1, 1]},
    "ice": {"color": [0.7, 0.85, 0.95, 0.9], "mainTexture": "textures/missions_water.png"},
    "shore": {"color": [0.78, 0.7, 0.5, 1]},
    "snow_shore": {"color": [0.82, 0.86, 0.9, 1]},
}


# [SECTION] Output

def scenes():
    out = [("MainMenu", "main_menu", menu_scene())]
    for n, level in enumerate(LEVELS, 1):
        out.append((f"Level{n}", f"level{n}", level_scene(n, level)))
    return out


def check_tables():
    """Routes the autopilot can drive: no bend sharper than 60 degrees."""
    for level in LEVELS:
        worst = max(bends(route_of(level)), default=0)
        if worst > 60:
            raise SystemExit(f"{level[0]}: a bend of {worst:.0f} degrees")


def main(argv):
    check_tables()
    write_build(argv, "rally", SCENE_DIR, scenes(), materials=MATERIALS)


if __name__ == "__main__":
    main(sys.argv[1:])
