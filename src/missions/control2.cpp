/*
 * Finishes the task within one collision call. Nothing here starts time again, so other code must
 * do that before play can go on.
 */
#include "missions/control2.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(control2) {
    c.field("stone", &control2::stone);
    c.field("taskcom", &control2::taskcom);
}

void control2::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!missions::otherTagged(info, "hhh")) return;
    stone->setActive(false);
    eng::Log::info("good work");
    taskcom->setActive(true);
    world().setTimeScale(0);
}
