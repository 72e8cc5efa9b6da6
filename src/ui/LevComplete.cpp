/*
 * Turns one kind of collision into the end of a level: a hit on anything without the tag returns
 * at once, and a tagged one freezes scaled time before the window comes up.
 */
#include "ui/LevComplete.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(LevComplete) {
    c.summary("The finish detector on the player's vehicle in a rescue level: a collision with the object tagged "
              "\"levelend\" stops time, logs \"level Complete\" and opens the complete window.");
    c.field("levelComplete", &LevComplete::levelComplete)
        .meaning("The level-complete window.");
}

void LevComplete::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!missions::otherTagged(info, "levelend")) return;
    // No flag marks the finish, so another such hit would run these steps again.
    world().setTimeScale(0);
    eng::Log::info("level Complete");
    levelComplete->setActive(true);
}
