/*
 * Ends, pauses and leaves a level through three windows that share two settings of the world, the
 * listener volume and the time scale. A finish or fail contact and pause() set both to 0 and show
 * a window. The button handlers then bring the sound back and either return to play or ask for
 * another scene load.
 */
#include "ui/comp_fail.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(comp_fail) {
    c.summary("The finish and fail detector on the player's vehicle, with its windows' buttons: a collision with "
              "\"Finish\" mutes the game, opens the complete window, stops time and advances the stored \"count\"; one "
              "with \"sad\" opens the fail window instead and stores nothing.");
    c.field("fail", &comp_fail::fail)
        .meaning("The level-failed window.");
    c.field("comp", &comp_fail::comp)
        .meaning("The level-complete window.");
    c.field("paused", &comp_fail::paused)
        .meaning("The pause window.");
    c.op("pause", &comp_fail::pause);
    c.op("resume", &comp_fail::resume);
    c.op("restart", &comp_fail::restart);
    c.op("menu", &comp_fail::menu);
    c.op("next", &comp_fail::next);
}

void comp_fail::onCollisionEnter(const eng::CollisionInfo& info) {
    const eng::GameObject& other = *info.other;
    if (other.compareTag("Finish")) {
        world().audio().setListenerVolume(0);
        comp->setActive(true);
        world().setTimeScale(0);
        // Only the finish branch stores progress. The level screens read the same key at their
        // start to decide how many locks to hide.
        state::advanceCount(world(), state::keys::count);
        state::requestAd();
    }
    if (other.compareTag("sad")) {
        world().audio().setListenerVolume(0);
        fail->setActive(true);
        world().setTimeScale(0);
        state::requestAd();
    }
}

void comp_fail::pause() {
    world().audio().setListenerVolume(0);
    world().setTimeScale(0);
    paused->setActive(true);
    state::requestAd();
}

// Has to undo each of the three things pause() set: the volume, the window and the time scale.
// Missing one would leave the game silent, covered or frozen.
void comp_fail::resume() {
    world().audio().setListenerVolume(1);
    state::click(*this);
    paused->setActive(false);
    world().setTimeScale(1);
}

void comp_fail::restart() {
    world().audio().setListenerVolume(1);
    state::click(*this);
    world().reloadScene();
    // The windows are opened with the scale at 0, so it is put back to 1 for the level's new run.
    world().setTimeScale(1);
    state::requestAd();
}

void comp_fail::menu() {
    state::click(*this);
    world().audio().setListenerVolume(1);
    // Time is set running before the menu scene is asked for, as the window had stopped it.
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
}

void comp_fail::next() {
    world().audio().setListenerVolume(1);
    state::click(*this);
    state::loadNextScene(world());
    state::requestAd();
}
