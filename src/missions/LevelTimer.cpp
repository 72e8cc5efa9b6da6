/*
 * Counts down by frame time, writes the remainder to a text and runs the time-out steps when it
 * reaches zero. The start sets both the clock and the time scale; the time-out stops that scale
 * again, and timedOut keeps its steps from running twice.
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
    c.summary("A 120-second countdown shown as minutes:seconds; it shows the ad banner and sets normal time at "
              "start. When the time is up it opens the level-failed window, stops time, mutes the game and asks for "
              "an ad, once.");
    c.field("timeText", &LevelTimer::timeText)
        .meaning("The Text that shows the time left.");
    c.field("levelFail", &LevelTimer::levelFail)
        .meaning("The level-failed window.");
    c.field("startTime", &LevelTimer::startTime)
        .meaning("Seconds left.");
    c.field("countDown", &LevelTimer::countDown)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("startLevel", &LevelTimer::startLevel)
        .meaning("Kept for older scenes; nothing reads it.");
}

void LevelTimer::onEnabled() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

void LevelTimer::onStart() {
    // The countdown subtracts deltaTime, so a time scale left at 0 would hold the clock still.
    world().setTimeScale(1);
    // Replaces whatever value the scene gave the field.
    startTime = kSeconds;
}

void LevelTimer::onFrame() {
    startTime -= static_cast<float>(world().time().deltaTime);
    // The fraction is dropped, not rounded: 119.9 s left becomes 119 and shows as "1:59".
    auto whole = static_cast<int>(std::trunc(startTime));
    timeText->text = std::to_string(whole / 60) + ":" + std::to_string(whole % 60);
    if (startTime <= 0 && !timedOut) {
        // onFrame goes on being called with startTime at or below zero, so the latch is what makes
        // these steps happen once.
        timedOut = true;
        state::requestAd();
        levelFail->setActive(true);
        world().setTimeScale(0);
        world().audio().setListenerVolume(0);
        state::requestAd();
    }
}
