#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"

namespace eng {

CONVOY_REGISTER(PhysicsSettings) {
    c.summary("The scene's physics: its gravity and the pairs of layers whose colliders never meet (contacts, "
              "triggers and wheels alike). It applies them when it becomes enabled; one per scene, on any object.");
    c.field("gravity", &PhysicsSettings::gravity)
        .meaning("Acceleration of every body with useGravity, in m/s² (the default pulls down at 9.81).");
    c.field("ignoreLayerPairs", &PhysicsSettings::ignoreLayerPairs)
        .meaning("Pairs of object layers (0 to 31) whose colliders pass through each other and never report; [[9, 10]] "
                 "keeps a truck's cab (layer 9) out of level triggers on layer 10.");
}

void PhysicsSettings::apply() {
    Physics::setGravity(world(), gravity);
    // Pairs are only ever switched to ignored here; taking one off the list and applying again
    // does not make its layers collide.
    for (auto& [a, b] : ignoreLayerPairs) Physics::ignoreLayerCollision(world(), a, b, true);
}

}  // namespace eng
