/*
 * Turns by a fixed angle per frame, so the spin follows the frame rate.
 */
#include "missions/Rotate.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Rotate) { c.field("speed", &Rotate::speed); }

void Rotate::onFrame() { transform().rotate(eng::Vec3(0, -speed, 0)); }
