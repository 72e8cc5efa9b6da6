/*
 * Steps toward the target each frame; at speed 10, a 0.02 s frame allows a step of 0.2 units.
 */
#include "campaign/moveFromPlayer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(moveFromPlayer) {
    c.field("target", &moveFromPlayer::target);
    c.field("speed", &moveFromPlayer::speed);
}

void moveFromPlayer::onFrame() {
    transform().setPosition(eng::moveTowards(transform().position(), target->position(), speed * world().time().deltaTime));
}
