/*
 * Lets a contact through only if missions::otherTagged accepts it, then stops time before the
 * window opens, so the window appears over a halted level.
 */
#include "ui/LevComplete.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(LevComplete) { c.field("levelComplete", &LevComplete::levelComplete); }

void LevComplete::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!missions::otherTagged(info, "levelend")) return;
    world().setTimeScale(0);
    eng::Log::info("level Complete");
    levelComplete->setActive(true);
}
