/*
 * Finishes a task from a single collision callback: past the tag test it hides the stone, shows
 * the panel and sets the time scale to 0. Nothing here starts time again, so that is left to other
 * code.
 */
#include "missions/control2.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(control2) {
    c.summary("Ends a road-construction task when its object collides with the one tagged \"hhh\": the stone goes, "
              "the task-complete panel opens and time stops.");
    c.field("stone", &control2::stone)
        .meaning("The stone that goes.");
    c.field("taskcom", &control2::taskcom)
        .meaning("The task-complete panel.");
}

void control2::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!missions::otherTagged(info, "hhh")) return;
    stone->setActive(false);
    eng::Log::info("good work");
    taskcom->setActive(true);
    world().setTimeScale(0);
}
