/*
 * Sums frame deltas until the lifetime is reached: with 0.25 s frames and 7 s, the 28th frame.
 */
#include "vehicle/DestroyTimerScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(DestroyTimerScript) { c.field("destroyAfter", &DestroyTimerScript::destroyAfter); }

void DestroyTimerScript::onFrame() {
    timer += world().time().deltaTime;
    if (timer >= destroyAfter) world().destroy(gameObject());
}
