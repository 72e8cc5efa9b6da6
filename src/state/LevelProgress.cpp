/*
 * Each enabling passes the component's key to advanceCount, which updates the stored count.
 */
#include "state/LevelProgress.h"

#include "platform/core/Registry.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(LevelProgress) { c.field("key", &LevelProgress::key); }

void LevelProgress::onEnabled() { state::advanceCount(world(), key); }
