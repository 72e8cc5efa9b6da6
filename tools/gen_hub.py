"""Writes the game chooser: its build (assets/builds/hub.json) and its one scene
(assets/scenes/hub/chooser.json), a card per game from the table below. Run from anywhere:
python3 tools/gen_hub.py [--out ASSETS_DIR].

Each card is a button that starts its game, holding the game's picture (assets/textures/hub/,
made from the game's own scenes by tools/make_hub_pictures.sh), its name, a line on what it is
and its progress, which the chooser (GameChooser) fills in from the game's store. The cards of
games whose build is missing are hidden at run time and the others close up.
"""

import sys

from scenelib import CLICK, bind, button, comp, instance, obj, panel, set_active, text, write_build

# The settings window: the Settings button (top right) opens it; it is last in the canvas, over
# everything, and while it is open the chooser leaves the keys to it.
SETTINGS_PATH = "/Canvas/SettingsWindow"

# (build, name, line, progress key, key counts levels cleared, levels, locks (-1: all but the
# first level), best times by track)
GAMES = [
    ("campaign", "Army Convoy", "Carry a squad of five through mined country, fifteen levels.",
     "unLock", False, 15, -1, False),
    ("missions", "Missions", "Lay roads, pick up animals and park against the clock.",
     "count", True, 10, -1, False),
    ("rally", "Rally", "Checkpoint runs through desert, hills and snow.",
     "count", True, 10, -1, False),
    ("cargo", "Cargo", "Deliver loads to the docks along harder and harder roads.",
     "LevelsCleared", True, 10, -1, False),
    ("rescue", "Rescue", "Drive the rescue truck to people waiting for help.",
     "count", True, 10, 1, False),
    ("garage", "Garage", "Pick a car, paint it and clear twelve driving levels.",
     "count", True, 12, -1, False),
    ("race", "Race", "Three laps on closed tracks against the field.",
     "count", True, 4, -1, True),
]

COLUMNS = 4
CARD_W, GAP = 0.205, 0.025
ROWS = ((0.175, 0.545), (0.57, 0.94))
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


def card_slot(i):
    """The anchors of the i-th card: four on the first row, the rest centred under them."""
    row = i // COLUMNS
    in_row = min(COLUMNS, len(GAMES) - row * COLUMNS)
    left = (1 - (in_row * CARD_W + (in_row - 1) * GAP)) / 2
    x = left + (i % COLUMNS) * (CARD_W + GAP)
    top, bottom = ROWS[row]
    return (round(x, 4), top), (round(x + CARD_W, 4), bottom)


def card(i, game):
    build, name, line, key, cleared, levels, locks, best = game
    lo, hi = card_slot(i)
    path = f"/Canvas/Cards/{build}"
    return obj(build, components=[
        stretched("Button", lo, hi, color=CARD_COLOR, pressedColor=[0.75, 0.55, 0.2, 1],
                  onClick=bind(CHOOSER, "GameChooser", "Choose", i)),
        comp("GameCard", build=build, progressKey=key, countsCleared=cleared, levelCount=levels, locks=locks,
             bestTimes=best, progressText=f"{path}/Progress"),
    ], children=[
        obj("Picture", components=[stretched("Image", (0.035, 0.03), (0.965, 0.57), picture=f"textures/hub/{build}.png",
                                             takesPresses=False)]),
        label("Name", (0.04, 0.585), (0.96, 0.7), name, 26, (1, 0.95, 0.82, 1)),
        label("Line", (0.05, 0.7), (0.95, 0.84), line, 15, (0.88, 0.88, 0.84, 1)),
        label("Progress", (0.05, 0.84), (0.95, 0.98), "", 15, (1, 0.8, 0.35, 1)),
    ])


def chooser_scene():
    quit_panel = panel("QuitPanel", color=(0, 0, 0, 0.6), active=False, children=[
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
        label("Title", (0.2, 0.025), (0.8, 0.115), "CONVOY", 64, (1, 0.78, 0.3, 1)),
        label("Subtitle", (0.2, 0.11), (0.8, 0.16), "Choose a game", 26, (0.92, 0.92, 0.86, 1)),
        obj("SelectionFrame", components=[stretched("Image", (0, 0), (0, 0), color=FRAME_COLOR, takesPresses=False)]),
        obj("Cards", children=[card(i, g) for i, g in enumerate(GAMES)]),
        label("Hint", (0.1, 0.95), (0.9, 0.995), "Arrows or stick: choose    Enter or a tap: play    Escape: quit",
              16, (0.8, 0.8, 0.76, 1)),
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
