/*
 * Copies the scene's gravity and ignored layer pairs into the world through Physics, on enabling
 * or when apply is called.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"

namespace eng {

CONVOY_REGISTER(PhysicsSettings) {
    c.field("gravity", &PhysicsSettings::gravity);
    c.field("ignoreLayerPairs", &PhysicsSettings::ignoreLayerPairs);
}

void PhysicsSettings::apply() {
    Physics::setGravity(world(), gravity);
    // Pairs are only ever switched to ignored here; taking one off the list and applying again
    // does not make its layers collide.
    for (auto& [a, b] : ignoreLayerPairs) Physics::ignoreLayerCollision(world(), a, b, true);
}

}  // namespace eng
