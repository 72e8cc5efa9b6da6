/*
 * Scales each frame's step by the frame time, so the pace doesn't depend on frame rate: 10 units
 * per second over 0.1 s is 1 unit.
 */
#include "campaign/moveToPlayer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(moveToPlayer) {
    c.field("target", &moveToPlayer::target);
    c.field("speed", &moveToPlayer::speed);
}

void moveToPlayer::onFrame() {
    transform().setPosition(eng::moveTowards(transform().position(), target->position(), speed * world().time().deltaTime));
}
