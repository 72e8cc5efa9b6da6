/*
 * Each frame the shared helpers of VehicleRules first spin this mesh and then place it from the
 * state of its WheelCollider, so the visible wheel follows the physics wheel. With no collider
 * set, the mesh stays as it is.
 */
#include "race/AIWheelCoillider.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/VehicleRules.h"

CONVOY_REGISTER(AIWheelCoillider) {
    c.summary("On the visible wheel mesh of a computer-driven car: each frame it keeps the mesh on the ground below "
              "its WheelCollider, spinning with the wheel and turned with its steering.");
    c.field("myWheelCollider", &AIWheelCoillider::myWheelCollider)
        .meaning("The wheel whose contact, spin and steering the mesh follows.");
}

void AIWheelCoillider::onFrame() {
    eng::WheelCollider* wheel = myWheelCollider.get();
    if (!wheel) return;
    vehicle::spinVisibleWheel(*wheel, transform(), static_cast<float>(world().time().deltaTime), true);
    vehicle::placeVisibleWheel(wheel->transform(), *wheel, transform());
}
