/*
 * Counts a level's time down and halts the game when it runs out. Start sets the time scale to 1,
 * as a time-out leaves it at 0; each frame then subtracts, shows and tests the time left.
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
    c.field("Timertext", &Timer::Timertext);
    c.field("StartTime", &Timer::StartTime);
    c.field("Laitime", &Timer::Laitime);
}

std::string Timer::format(float secondsLeft) {
    // The minutes come from the truncated time, the seconds from the unrounded remainder: 149.7
    // gives 149 / 60 = 2 and 29.7, shown as 30.
    auto minutes = static_cast<int>(std::trunc(secondsLeft)) / 60;
    return std::to_string(minutes) + ":" + missions::paddedWhole(std::fmod(secondsLeft, 60.0f), 2);
}

void Timer::onStart() {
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
