/*
 * Applies the registered speed to the object's y rotation, once per frame.
 */
#include "missions/rotate.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(rotate) { c.field("speed", &rotate::speed); }

void rotate::onFrame() { transform().rotate(eng::Vec3(0, speed, 0)); }
