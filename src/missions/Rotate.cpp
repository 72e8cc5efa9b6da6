/*
 * Turns its prop by a fixed angle per frame, so the spin rate follows the frame rate; a negative
 * speed reverses it.
 */
#include "missions/Rotate.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Rotate) {
    c.summary("A spinning prop turning the other way: each frame it turns speed degrees about its own y axis, "
              "backwards, whatever the time scale.");
    c.field("speed", &Rotate::speed)
        .meaning("Degrees per frame.");
}

void Rotate::onFrame() { transform().rotate(eng::Vec3(0, -speed, 0)); }
