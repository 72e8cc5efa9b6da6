/*
 * Logs and stops time when the object hit carries the hazard tag; it ignores other collisions and
 * keeps no state between hits.
 */
#include "ui/CarCollide.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(CarCollide) {
    c.summary("A detector on the player's vehicle that only reports: a collision with an object tagged \"sad\" (a "
              "hazard) logs \"Collide\" and stops time; it opens no window and stores nothing.");
}

void CarCollide::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!info.other->compareTag("sad")) return;
    eng::Log::info("Collide");
    world().setTimeScale(0);
}
