/*
 * Adds a fixed turn each frame without using frame time: at the default speed of 10, a full turn
 * takes 36 frames.
 */
#include "missions/rotate.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(rotate) {
    c.summary("A spinning prop: each frame it turns speed degrees about its own y axis; it ignores the time scale, "
              "so it keeps turning while the game is paused.");
    c.field("speed", &rotate::speed)
        .meaning("Degrees per frame.");
}

void rotate::onFrame() { transform().rotate(eng::Vec3(0, speed, 0)); }
