/*
 * Runs the buttons of a level's windows around one shared value, the world's time scale: paused
 * sets it to 0, and resume, restart, menu and Next each put it back to 1 first, so that a scene
 * they load does not begin with time stopped.
 */
#include "ui/Gameplaymenu.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"
#include "ui/Levels.h"

CONVOY_REGISTER(Gameplaymenu) {
    c.summary("The pause, complete and fail windows' buttons of a level scene that holds the ten levels of the "
              "Levels screen: pausing stops time; resuming restarts it and lets sound play again; restart reloads "
              "and menu goes to the main menu; Next goes on to the following level.");
    c.field("pause", &Gameplaymenu::pause)
        .meaning("The pause window.");
    c.op("paused", &Gameplaymenu::paused);
    c.op("resume", &Gameplaymenu::resume);
    c.op("restart", &Gameplaymenu::restart);
    c.op("menu", &Gameplaymenu::menu);
    c.op("Next", &Gameplaymenu::Next);
}

void Gameplaymenu::paused() {
    pause->setActive(true);
    world().setTimeScale(0);
    state::click(*this);
}

void Gameplaymenu::resume() {
    world().setTimeScale(1);
    pause->setActive(false);
    world().audio().setListenerPaused(false);
}

void Gameplaymenu::restart() {
    world().setTimeScale(1);
    world().reloadScene();
}

void Gameplaymenu::menu() {
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
}

void Gameplaymenu::Next() {
    world().setTimeScale(1);
    // Raised before the scene is loaded, since the level script there picks the level by this
    // number: from 3 it goes to 4.
    ++Levels::levelno;
    eng::Log::info("Next = " + std::to_string(Levels::levelno));
    world().loadScene(state::scenes::AfterMenu);
}
