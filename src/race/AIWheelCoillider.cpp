/*
 * Makes a visible wheel follow its wheel collider each frame, first the spin and then the
 * placement, and does nothing while no collider is set.
 */
#include "race/AIWheelCoillider.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/VehicleRules.h"

CONVOY_REGISTER(AIWheelCoillider) { c.field("myWheelCollider", &AIWheelCoillider::myWheelCollider); }

void AIWheelCoillider::onFrame() {
    eng::WheelCollider* wheel = myWheelCollider.get();
    if (!wheel) return;
    vehicle::spinVisibleWheel(*wheel, transform(), static_cast<float>(world().time().deltaTime), true);
    vehicle::placeVisibleWheel(wheel->transform(), *wheel, transform());
}
