/*
 * Works out the number of the current level and hands it to state::requestWatchReplay.
 */
#include "ui/ReplayButton.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "race/RaceLaps.h"
#include "state/RunTimes.h"
#include "ui/LevelClock.h"

CONVOY_REGISTER(ReplayButton) {
    c.summary("On a level's complete window: its \"Watch replay\" button asks the program to show the level's kept "
              "best run (the desktop opens it in a window over the game).");
    c.op("WatchReplay", &ReplayButton::WatchReplay);
}

void ReplayButton::WatchReplay() {
    int level = 0;
    // A LevelClock takes precedence over race laps. With neither in the world, level stays 0 and
    // is passed on as such.
    if (LevelClock* clock = LevelClock::of(world())) level = clock->levelNumber();
    else if (!world().findComponents<RaceLaps>().empty()) level = world().sceneIndex();
    state::requestWatchReplay(world(), level);
}
