"""Writes the game chooser: its build (assets/builds/hub.json) and its one scene
(assets/scenes/hub/chooser.json), a card per game from the table below. Run from anywhere:
python3 tools/gen_hub.py [--out ASSETS_DIR].

Each card is a button that starts its game, holding the game's picture (assets/textures/hub/,
made from the game's own scenes by tools/make_hub_pictures.sh), its name, a line on what it is
and its progress, which the chooser (GameChooser) fills in from the game's store. The cards sit
in a grid (GridLayout) that takes as many columns as the screen has room for: four on a
landscape screen, two of larger cards on a portrait one. The cards of games whose build is
missing are hidden at run time and the others close up.

Every text of a card fits it at the smallest card the grid makes on the smallest screen
(a 720x405 window): the name on one line, the line on what the game is on two, the progress
on three (a race's best times take two).
"""

import sys

from scenelib import CLICK, bind, button, comp, instance, music_duck, obj, panel, set_active, text, write_build

# The settings window: the Settings button (top right) opens it; it is last in the canvas, over
# everything, and while it is open the chooser leaves the keys to it.
SETTINGS_PATH = "/Canvas/SettingsWindow"

# (build, name, line, progress key, key counts levels cleared, levels, locks (-1: all but the
# first level), best times by track)
GAMES = [
    ("campaign", "Army Convoy", "Carry a squad of five through mined country.",
     "unLock", False, 15, -1, False),
    ("missions", "Missions", "Lay roads, save animals, park in time.",
     "count", True, 10, -1, False),
    ("rally", "Rally", "Checkpoint runs in desert, hills, snow.",
     "count", True, 10, -1, False),
    ("cargo", "Cargo", "Deliver loads to the docks, road by road.",
     "LevelsCleared", True, 10, -1, False),
    ("rescue", "Rescue", "Drive the rescue truck to people in need.",
     "count", True, 10, 1, False),
    ("garage", "Garage", "Pick a car, paint it, clear twelve levels.",
     "count", True, 12, -1, False),
    ("race", "Race", "Three laps on closed tracks against the field.",
     "count", True, 4, -1, True),
]

COLUMNS = 4
# A card's size and the gap between cards, in GUI pixels at the grid's cell scale 1; the grid
# fills the screen between the title (TOP pixels) and the hint (BOTTOM pixels).
CARD, GAP = (262, 268), 24
TOP, BOTTOM, SIDE = 122, 48, 20
CARD_COLOR = [0.16, 0.17, 0.14, 0.92]
SELECTED_COLOR = [0.27, 0.28, 0.2, 0.97]
FRAME_COLOR = [1.0, 0.74, 0.22, 1.0]
CHOOSER = "/Chooser"


def stretched(type_, lo, hi, **fields):
    """A widget stretched between two anchor points (fractions of its parent)."""
    return comp(type_, anchorMin=list(lo), anchorMax=list(hi), size=[0, 0], position=[0, 0], **fields)


def label(name, lo, hi, caption, font, color, alignment="middle-center"):
    return obj(name, components=[stretched("Text", lo, hi, text=caption, fontSize=font, color=list(color),
                                           alignment=alignment)])


def card(i, game):
    """A card, placed by the grid; its picture and texts are fractions of it, which keeps its shape."""
    build, name, line, key, cleared, levels, locks, best = game
    path = f"/Canvas/Cards/{build}"
    return obj(build, components=[
        comp("Button", size=list(CARD), color=CARD_COLOR, pressedColor=[0.75, 0.55, 0.2, 1],
             onClick=bind(CHOOSER, "GameChooser", "Choose", i)),
        comp("GameCard", build=build, progressKey=key, countsCleared=cleared, levelCount=levels, locks=locks,
             bestTimes=best, progressText=f"{path}/Progress"),
    ], children=[
        obj("Picture", components=[stretched("Image", (0.035, 0.03), (0.965, 0.4), picture=f"textures/hub/{build}.png",
                                             fit="cover", takesPresses=False)]),
        label("Name", (0.04, 0.41), (0.96, 0.52), name, 26, (1, 0.95, 0.82, 1)),
        label("Line", (0.04, 0.525), (0.96, 0.70), line, 20, (0.88, 0.88, 0.84, 1), "upper-center"),
        label("Progress", (0.04, 0.72), (0.96, 0.975), "", 20, (1, 0.8, 0.35, 1), "upper-center"),
    ])


def chooser_scene():
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, components=[music_duck()], children=[
        panel("Box", (0.32, 0.3), (0.68, 0.7), color=(0.12, 0.13, 0.1, 1), children=[
            text("Question", (0.5, 0.25), (500, 80), "Quit the game?", 46),
            button("Yes", (0.3, 0.7), "Yes", bind(CHOOSER, "GameChooser", "Yes"), (0.7, 0.35, 0.3, 1), (170, 75)),
            button("No", (0.7, 0.7), "No", bind(CHOOSER, "GameChooser", "No"), size=(170, 75)),
        ])])
    top = [
        button("Quit", (0.075, 0.075), "Quit", set_active("/Canvas/QuitPanel", True), (0.4, 0.42, 0.35, 1), (150, 56)),
        button("Settings", (0.925, 0.075), "Settings", bind(SETTINGS_PATH, "SettingsWindow", "Open"),
               (0.4, 0.42, 0.35, 1), (170, 56)),
    ]
    canvas = obj("Canvas", children=[
        obj("Backdrop", components=[stretched("Image", (0, 0), (1, 1), picture="textures/hub/backdrop.png",
                                              takesPresses=False)]),
        obj("Dim", components=[stretched("Image", (0, 0), (1, 1), color=[0.02, 0.03, 0.02, 0.62],
                                         takesPresses=False)]),
        text("Title", (0.5, 46 / 720), (520, 72), "CONVOY", 64, (1, 0.78, 0.3, 1)),
        text("Subtitle", (0.5, 98 / 720), (520, 36), "Choose a game", 26, (0.92, 0.92, 0.86, 1)),
        obj("SelectionFrame", components=[stretched("Image", (0, 0), (0, 0), color=FRAME_COLOR, takesPresses=False)]),
        obj("Cards", components=[
            comp("GridLayout", anchorMin=[0, 0], anchorMax=[1, 1], size=[-2 * SIDE, -(TOP + BOTTOM)],
                 position=[0, (TOP - BOTTOM) / 2], cellSize=list(CARD), spacing=[GAP, GAP], maxColumns=COLUMNS,
                 minCellScale=0.9, maxCellScale=1.6)],
            children=[card(i, g) for i, g in enumerate(GAMES)]),
        text("Hint", (0.5, 1 - 22 / 720), (1000, 30), "Arrows or stick: choose    Enter or a tap: play    Escape: quit",
             20, (0.8, 0.8, 0.76, 1)),
        *top,
        quit_panel,
        instance("settings_window", SETTINGS_PATH.rsplit("/", 1)[1]),
    ])
    objects = [
        obj("Chooser", components=[
            comp("SceneStart"),
            comp("GameChooser", cards=[f"/Canvas/Cards/{g[0]}" for g in GAMES], columns=COLUMNS,
                 quitPanel="/Canvas/QuitPanel", overlays=[SETTINGS_PATH],
                 selectionFrame="/Canvas/SelectionFrame", selectionBorder=5, btn_click=CLICK, cardColor=CARD_COLOR,
                 selectedColor=SELECTED_COLOR),
            comp("AudioSource", clip=CLICK, playOnAwake=False),
        ]),
        canvas,
    ]
    return {"name": "Game chooser (written by tools/gen_hub.py)", "objects": objects}


def main(argv):
    write_build(argv, "hub", "scenes/hub", [("Chooser", "chooser", chooser_scene())])


if __name__ == "__main__":
    main(sys.argv)
