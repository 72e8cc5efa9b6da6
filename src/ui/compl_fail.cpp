/*
 * Works the fail, complete and pause windows of a level from two kinds of physics event, a trigger
 * for failing and a solid contact for finishing. Both events stop time but leave the listener
 * volume as it is; pause() sets it to 0 as well. The handlers that leave a window set the volume
 * to 1 whichever window was open, so they need not know how it was reached.
 */
#include "ui/compl_fail.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(compl_fail) {
    c.summary("The finish and fail detector on the player's vehicle, with its windows' buttons: entering a trigger "
              "tagged \"fail\" opens the fail window and stops time; a collision with \"Finish\" opens the complete "
              "window, advances the stored \"count\" and stops time.");
    c.field("fail", &compl_fail::fail)
        .meaning("The level-failed window.");
    c.field("complete", &compl_fail::complete)
        .meaning("The level-complete window.");
    c.field("pause_panal", &compl_fail::pause_panal)
        .meaning("The pause window.");
    c.op("pause", &compl_fail::pause);
    c.op("resume", &compl_fail::resume);
    c.op("restart", &compl_fail::restart);
    c.op("menu", &compl_fail::menu);
    c.op("next", &compl_fail::next);
}

void compl_fail::onTriggerEnter(const eng::ContactInfo& info) {
    if (info.other->compareTag("fail")) {
        state::requestAd();
        fail->setActive(true);
        world().setTimeScale(0);
    }
}

void compl_fail::onCollisionEnter(const eng::CollisionInfo& info) {
    if (info.other->compareTag("Finish")) {
        complete->setActive(true);
        // The count advances at the contact, not in next(), so the progress is kept when the
        // player leaves by the menu or restarts.
        state::advanceCount(world(), state::keys::count);
        world().setTimeScale(0);
    }
}

void compl_fail::pause() {
    // The listener volume is a setting apart from the time scale, so a silent pause has to change
    // both, and resume() has to restore both.
    world().audio().setListenerVolume(0);
    world().setTimeScale(0);
    pause_panal->setActive(true);
}

void compl_fail::resume() {
    world().audio().setListenerVolume(1);
    state::unmute(*this);
    pause_panal->setActive(false);
    world().setTimeScale(1);
}

void compl_fail::restart() {
    world().audio().setListenerVolume(1);
    world().reloadScene();
    // Pause, fail and finish each set the scale to 0, so a restart from any of their windows needs
    // it back at 1.
    world().setTimeScale(1);
}

void compl_fail::menu() {
    world().audio().setListenerVolume(1);
    state::unmute(*this);
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
}

void compl_fail::next() {
    world().audio().setListenerVolume(1);
    state::unmute(*this);
    state::loadNextScene(world());
}
