#include "missions/slider.h"

#include <string>

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

namespace {
constexpr float kLifeMax = 150;
constexpr float kLifeStep = 25;
constexpr float kPoints = 25;
}  // namespace

CONVOY_REGISTER(slider) {
    c.summary("The life bar of an obstacle-course level and the handlers of its windows: colliding with a hazard "
              "(\"sad\") costs 25 life and opens the fail window at 0; a pick-up trigger (\"happy\") is taken, gives "
              "back 25 life and 25 points; colliding with the goal (\"hmmm\") opens the complete window and stops "
              "time, unless the level has failed since it started.");
    c.field("life", &slider::life)
        .meaning("The life bar (0 to 150); its starting value comes from the scene.");
    c.field("number", &slider::number)
        .meaning("Points collected.");
    c.field("numText", &slider::numText)
        .meaning("The Text that shows the points.");
    c.field("hhh", &slider::hhh)
        .meaning("The pause window.");
    c.field("fail1", &slider::fail1)
        .meaning("The level-failed window.");
    c.field("complete", &slider::complete)
        .meaning("The level-complete window.");
    c.op("pause", &slider::pause);
    c.op("resume", &slider::resume);
    c.op("restart", &slider::restart);
    c.op("menu", &slider::menu);
    c.op("next", &slider::next);
    c.op("Stop", &slider::Stop);
}

void slider::onStart() {
    life->setRange(0, kLifeMax);
    // Points start at 0 whatever value the registered field was given.
    number = 0;
    showNumber();
}

void slider::showNumber() { numText->text = missions::shortestText(number); }

void slider::onCollisionEnter(const eng::CollisionInfo& info) {
    if (missions::otherTagged(info, "sad")) {
        life->setValue(life->value() - kLifeStep);
        if (life->value() == 0) {
            // Failing leaves the time scale running.
            failed_ = true;
            fail1->setActive(true);
            state::requestAd();
            world().audio().setListenerVolume(0);
        }
    }
    // A failed level stays failed: time runs on under the fail window, but reaching the goal
    // then neither completes the level nor counts as progress.
    if (missions::otherTagged(info, "hmmm") && !failed_) {
        complete->setActive(true);
        world().audio().setListenerVolume(0);
        // Progress never passes the position of the scene in which the goal was reached.
        int count = state::advancedCount(world(), state::keys::count);
        eng::Log::error("Before Set: " + std::to_string(count));
        world().prefs().setInt(state::keys::count, count);
        world().setTimeScale(0);
        state::requestAd();
    }
}

void slider::onTriggerEnter(const eng::ContactInfo& info) {
    eng::GameObject* pickUp = missions::otherWithTag(info, "happy");
    // Contacts with other objects end here, so life, points and text change together or not at
    // all.
    if (!pickUp) return;
    world().destroy(*pickUp);
    life->setValue(life->value() + kLifeStep);
    number += kPoints;
    showNumber();
    eng::Log::info("Number = " + missions::shortestText(number));
}

void slider::pause() {
    world().audio().setListenerVolume(0);
    world().setTimeScale(0);
    hhh->setActive(true);
    state::requestAd();
}

void slider::resume() {
    world().audio().setListenerVolume(1);
    world().setTimeScale(1);
    hhh->setActive(false);
}

// Pause, Stop and the goal leave the time scale at 0, so a restarted level needs it set back to 1.
void slider::restart() {
    world().audio().setListenerVolume(1);
    world().reloadScene();
    world().setTimeScale(1);
}

void slider::menu() {
    world().audio().setListenerVolume(1);
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
}

void slider::next() {
    // The time scale stays as it is: the next scene sets it on start. After the build's last
    // level there is no following scene, and Next leads back to the menu.
    world().audio().setListenerVolume(1);
    state::loadNextScene(world());
}

void slider::Stop() {
    failed_ = true;
    world().setTimeScale(0);
    state::requestAd();
    fail1->setActive(true);
    world().audio().setListenerVolume(0);
}
