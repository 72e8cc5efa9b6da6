/*
 * Turns its object by a fixed angle per frame, so 24 frames make one full turn.
 */
#include "missions/WheelMove.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(WheelMove) {
    c.summary("A turning prop wheel: each frame it turns 15 degrees about its own x axis, whatever the time scale.");
}

void WheelMove::onFrame() { transform().rotate(eng::Vec3(kStep, 0, 0)); }
