/*
 * Leaves the work to state::advanceCount, called with the component's key on every enable rather
 * than once at start, so a window that is shown again asks again.
 */
#include "state/LevelProgress.h"

#include "platform/core/Registry.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(LevelProgress) {
    c.summary("Advances a build's stored progress each time it is enabled: on a level's complete window, for levels "
              "whose own classes store nothing, it raises the key by one when the scene's position is above the "
              "stored value.");
    c.field("key", &LevelProgress::key)
        .meaning("The stored key of the build's progress (\"count\").");
}

void LevelProgress::onEnabled() { state::advanceCount(world(), key); }
