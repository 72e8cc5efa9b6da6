/*
 * Moves its object a step closer to the target each frame, reading the target's position afresh
 * every time.
 */
#include "campaign/moveToPlayer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(moveToPlayer) {
    c.summary("Walks its object straight toward a target, at most speed metres a second, never past it.");
    c.field("target", &moveToPlayer::target)
        .meaning("Where it walks to.");
    c.field("speed", &moveToPlayer::speed)
        .meaning("Walking speed in m/s.");
}

// At speed 10, a 0.05 s frame allows 0.5 units.
void moveToPlayer::onFrame() {
    transform().setPosition(eng::moveTowards(transform().position(), target->position(), speed * world().time().deltaTime));
}
