/*
 * Counts the level's time down and fails it at zero. onStart sets the clock, onFrame subtracts the
 * frame time and prints what is left, and timedOut lets the failure branch run once.
 */
#include "missions/LevelTimer.h"

#include <cmath>
#include <string>

#include "ads/AdManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Text.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(LevelTimer) {
    c.field("timeText", &LevelTimer::timeText);
    c.field("levelFail", &LevelTimer::levelFail);
    c.field("startTime", &LevelTimer::startTime);
    c.field("countDown", &LevelTimer::countDown);
    c.field("startLevel", &LevelTimer::startLevel);
}

void LevelTimer::onEnabled() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

void LevelTimer::onStart() {
    world().setTimeScale(1);
    // Replaces any value given through the registered field.
    startTime = kSeconds;
}

void LevelTimer::onFrame() {
    startTime -= static_cast<float>(world().time().deltaTime);
    // Drops the fraction: 135.7 becomes 135, shown as "2:15".
    auto whole = static_cast<int>(std::trunc(startTime));
    timeText->text = std::to_string(whole / 60) + ":" + std::to_string(whole % 60);
    // The clock stays at or below zero afterwards, so timedOut is needed to stop repeats.
    if (startTime <= 0 && !timedOut) {
        timedOut = true;
        state::requestAd();
        levelFail->setActive(true);
        world().setTimeScale(0);
        world().audio().setListenerVolume(0);
        state::requestAd();
    }
}
