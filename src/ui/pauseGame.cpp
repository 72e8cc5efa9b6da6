/*
 * Holds a level still by setting the world's time scale and listener volume and showing a window.
 * Both values belong to the world and not to this component, so each handler that leaves the pause
 * puts the time scale back to 1 itself.
 */
#include "ui/pauseGame.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

CONVOY_REGISTER(pauseGame) {
    c.summary("The pause window of a level: pausing stops time and mutes the game; resuming restarts time and gives "
              "the sound back by the music setting; restart reloads the level and menu goes to the main menu.");
    c.field("pauseWindow", &pauseGame::pauseWindow)
        .meaning("The pause window.");
    c.field("ButtonClick", &pauseGame::ButtonClick)
        .meaning("The buttons' click.");
    c.op("pause", &pauseGame::pause);
    c.op("resume", &pauseGame::resume);
    c.op("restart", &pauseGame::restart);
    c.op("goToMenu", &pauseGame::goToMenu);
}

void pauseGame::onStart() { pauseWindow->setActive(false); }

void pauseGame::pause() {
    state::clickFeedback(*this, ButtonClick);
    world().setTimeScale(0);
    pauseWindow->setActive(true);
    world().audio().setListenerVolume(0);
}

void pauseGame::resume() {
    state::clickFeedback(*this, ButtonClick);
    pauseWindow->setActive(false);
    world().setTimeScale(1);
    // The volume is not simply set to 1, because a player who has turned the music setting off
    // must not get sound back by resuming.
    state::applyMusicSetting(world());
}

void pauseGame::restart() {
    state::clickFeedback(*this, ButtonClick);
    pauseWindow->setActive(false);
    world().reloadScene();
    // Pausing left the time scale at 0, and the level must not begin frozen.
    world().setTimeScale(1);
}

void pauseGame::goToMenu() {
    state::clickFeedback(*this, ButtonClick);
    world().loadScene(state::scenes::MainMenu);
    world().setTimeScale(1);
}
