/*
 * Moves its object a step closer to the target's current position each frame, so a moving target
 * is followed.
 */
#include "campaign/moveFromPlayer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(moveFromPlayer) {
    c.summary("Walks its object straight toward a target, at most speed metres a second, never past it.");
    c.field("target", &moveFromPlayer::target)
        .meaning("Where it walks to.");
    c.field("speed", &moveFromPlayer::speed)
        .meaning("Walking speed in m/s.");
}

// At speed 10, a 0.02 s frame allows 0.2 units.
void moveFromPlayer::onFrame() {
    transform().setPosition(eng::moveTowards(transform().position(), target->position(), speed * world().time().deltaTime));
}
