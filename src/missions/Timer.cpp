/*
 * Counts scaled frame time down from a fixed start and writes the rest to a Text each frame.
 * Running out is a state, not a single event: the steps for it repeat while the count is at or
 * below zero.
 */
#include "missions/Timer.h"

#include <cmath>
#include <string>

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Text.h"

CONVOY_REGISTER(Timer) {
    c.summary("A 150-second countdown shown as minutes:seconds; when the time is up it logs \"Time Out\", stops time "
              "and opens the time-out window.");
    c.field("Timertext", &Timer::Timertext)
        .meaning("The Text that shows the time left.");
    c.field("StartTime", &Timer::StartTime)
        .meaning("Seconds left (150 at start, whatever the scene says).");
    c.field("Laitime", &Timer::Laitime)
        .meaning("The time-out window.");
}

std::string Timer::format(float secondsLeft) {
    // 125.4 is cut to 125, and 125 / 60 gives 2 minutes; the remainder 5.4 becomes "05", so the
    // text is "2:05".
    auto minutes = static_cast<int>(std::trunc(secondsLeft)) / 60;
    return std::to_string(minutes) + ":" + missions::paddedWhole(std::fmod(secondsLeft, 60.0f), 2);
}

void Timer::onStart() {
    // The time scale outlives a scene change, so a stop left by an earlier window would freeze
    // this countdown.
    world().setTimeScale(1);
    StartTime = kSeconds;
}

void Timer::onFrame() {
    StartTime -= static_cast<float>(world().time().deltaTime);
    Timertext->text = format(StartTime);
    if (StartTime <= 0) {
        eng::Log::info("Time Out");
        world().setTimeScale(0);
        Laitime->setActive(true);
    }
}
