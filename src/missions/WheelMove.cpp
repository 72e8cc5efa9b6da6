/*
 * Turns by a fixed step per frame, so the speed follows the frame rate.
 */
#include "missions/WheelMove.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(WheelMove) {}

void WheelMove::onFrame() { transform().rotate(eng::Vec3(kStep, 0, 0)); }
