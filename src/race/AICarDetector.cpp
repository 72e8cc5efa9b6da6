/*
 * Gives thisRight priority over thisLeft every frame, while the two turn flags are only registered
 * as fields.
 */
#include "race/AICarDetector.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(AICarDetector) {
    c.field("thisRight", &AICarDetector::thisRight);
    c.field("thisLeft", &AICarDetector::thisLeft);
    c.field("turnLeft", &AICarDetector::turnLeft);
    c.field("turnRight", &AICarDetector::turnRight);
}

void AICarDetector::onFrame() {
    if (thisRight) thisLeft = false;
}
