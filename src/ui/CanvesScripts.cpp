/*
 * Backs the buttons of a level with small steps on the world: pause and resume switch the window
 * and the time scale together, while the other buttons load scenes or play a click. The time scale
 * is the state they share, and no flag records a pause.
 */
#include "ui/CanvesScripts.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(CanvesScripts) {
    c.summary("The pause, restart, menu and next buttons of a level, and its pick button's click: it sets normal "
              "time when the scene starts; pausing stops time without muting; Next loads the following scene of the "
              "build (the menu after the last).");
    c.field("pause_panel", &CanvesScripts::pause_panel)
        .meaning("The pause window.");
    c.field("pick_click", &CanvesScripts::pick_click)
        .meaning("The click of the pick button.");
    c.op("pick", &CanvesScripts::pick);
    c.op("pause", &CanvesScripts::pause);
    c.op("resume", &CanvesScripts::resume);
    c.op("menu", &CanvesScripts::menu);
    c.op("Restart", &CanvesScripts::Restart);
    c.op("next", &CanvesScripts::next);
}

// Undoes a time scale of 0 left by whatever ran before this scene.
void CanvesScripts::onStart() { world().setTimeScale(1); }

void CanvesScripts::pick() { state::clickFeedback(*this, pick_click); }

void CanvesScripts::pause() {
    pause_panel->setActive(true);
    world().setTimeScale(0);
}

void CanvesScripts::resume() {
    pause_panel->setActive(false);
    world().setTimeScale(1);
}

void CanvesScripts::menu() { world().loadScene(state::scenes::MainMenu); }

void CanvesScripts::Restart() {
    world().reloadScene();
    // Restart can be pressed while pause holds the time scale at 0, so it is set back here as well
    // as in onStart.
    world().setTimeScale(1);
}

void CanvesScripts::next() {
    state::loadNextScene(world());
    world().setTimeScale(1);
}
