/*
 * Turns the vehicle's contacts into the end of a level, with the finish handled in two stages.
 * finishLevel() marks the finish as handled, reports the time and stores the newly opened level at
 * once; the routine it starts shows the window and stops time later. A fail contact does its work
 * within the same call.
 */
#include "ui/completeandfail.h"

#include <string>

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "ui/LevelClock.h"
#include "ui/Levels.h"

CONVOY_REGISTER(completeandfail) {
    c.summary("The finish and fail detector on the player's vehicle in the levels of the Levels screen: the first "
              "collision with \"Finished\" stores the next level as open and opens the complete window a second "
              "later, with time stopped; a collision with \"levelfail\" opens the fail window and stops time.");
    c.field("lcomplete", &completeandfail::lcomplete)
        .meaning("The level-complete window.");
    c.field("levelfail", &completeandfail::levelfail)
        .meaning("The level-failed window.");
    c.routine("levelcomplete", &completeandfail::levelcomplete);
}

void completeandfail::onCollisionEnter(const eng::CollisionInfo& info) {
    // The flag is not cleared again in this component, so further contacts during the wait or
    // after it neither report the time nor start the routine a second time.
    if (missions::otherTagged(info, "Finished") && !finish) finishLevel();
    if (missions::otherTagged(info, "levelfail")) {
        levelfail->setActive(true);
        eng::Log::info("level fail");
        world().setTimeScale(0);
    }
}

void completeandfail::finishLevel() {
    finish = true;
    // The run's time ends here, a second before the window.
    LevelClock::reportFinish(world());
    eng::Log::info("Level Completed.!!!");
    auto& prefs = world().prefs();
    eng::Log::info("level clear no: " + std::to_string(prefs.getInt(state::keys::LevelsCleared, 0)));
    // With 3 stored, finishing level 3 stores 4, while a replay of level 2 stores nothing, so the
    // value written here is higher than the one before.
    if (Levels::levelno >= prefs.getInt(state::keys::LevelsCleared, 0)) {
        // The next level opens; the number chosen stays the level played, so that Next and
        // Restart of the complete window count from it.
        prefs.setInt(state::keys::LevelsCleared, Levels::levelno + 1);
        prefs.save();
        eng::Log::info("prefs");
    }
    startRoutine(levelcomplete());
}

eng::Routine completeandfail::levelcomplete() {
    // The wait counts scaled time, so time must still run here; stopping it before the wait would
    // keep the window from opening.
    co_await eng::seconds(1);
    lcomplete->setActive(true);
    world().setTimeScale(0);
}
