/*
 * Adds up frame times and destroys the object that carries it once the sum reaches a limit.
 */
#include "vehicle/DestroyTimerScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(DestroyTimerScript) {
    c.summary("Removes its own object a set time after it began counting (its first frame): skid-mark pieces and "
              "copies of sound templates carry one.");
    c.field("destroyAfter", &DestroyTimerScript::destroyAfter)
        .meaning("Seconds of game time the object lives.");
}

void DestroyTimerScript::onFrame() {
    // Scaled time is counted, so the countdown stands still while the time scale is 0.
    timer += world().time().deltaTime;
    if (timer >= destroyAfter) world().destroy(gameObject());
}
