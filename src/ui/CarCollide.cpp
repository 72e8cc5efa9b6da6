/*
 * Filters contacts by tag with an early return, so other contacts neither log nor change time.
 */
#include "ui/CarCollide.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(CarCollide) {}

void CarCollide::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!info.other->compareTag("sad")) return;
    eng::Log::info("Collide");
    world().setTimeScale(0);
}
