/*
 * Once per frame this settles two side flags that contradict each other: if both are set, the
 * right one wins. The rule works one way only, so a set thisLeft never clears thisRight.
 */
#include "race/AICarDetector.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(AICarDetector) {
    c.summary("Four side flags of a computer-driven car that nothing reads; each frame a set thisRight clears "
              "thisLeft.");
    c.field("thisRight", &AICarDetector::thisRight)
        .meaning("A car on the right.");
    c.field("thisLeft", &AICarDetector::thisLeft)
        .meaning("A car on the left (cleared whenever thisRight is set).");
    c.field("turnLeft", &AICarDetector::turnLeft)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("turnRight", &AICarDetector::turnRight)
        .meaning("Kept for older scenes; nothing reads it.");
}

void AICarDetector::onFrame() {
    if (thisRight) thisLeft = false;
}
