/*
 * Samples one wheel's ground contact in each physics step and extends a trail in the scene's
 * shared Skidmarks while the wheel slides; lastSkidmark carries the link from one step to the
 * next.
 */
#include "vehicle/WheelSkidmarks.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Skidmarks.h"

CONVOY_REGISTER(WheelSkidmarks) {
    c.summary("One wheel's share of the scene's skid marks, on a WheelCollider's object (Skidmarks adds it): each "
              "physics step in which the wheel slides sideways beyond startSlipValue it adds a section of mark at "
              "the contact, darker with more slip.");
    c.field("skidCaller", &WheelSkidmarks::skidCaller)
        .meaning("The car: the root of the wheel's hierarchy (found at start).");
    c.field("startSlipValue", &WheelSkidmarks::startSlipValue)
        .meaning("Sideways slip in m/s above which the wheel marks.");
}

void WheelSkidmarks::onStart() {
    skidCaller = &gameObject().root();
    wheel_col = getComponent<eng::WheelCollider>();
    skidmarks = world().findComponent<Skidmarks>();
    if (!skidmarks) eng::Log::info("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::onPhysicsStep() {
    Skidmarks* marks = skidmarks.get();
    eng::WheelCollider* wheel = wheel_col.get();
    if (!marks || !wheel) return;

    eng::WheelHit hit;
    wheel->getGroundHit(hit);
    float slip = std::fabs(hit.sidewaysSlip);
    // Slip equal to the threshold does not mark. Resetting to -1 makes the next section start a
    // new trail instead of joining across the gap.
    if (slip <= startSlipValue) {
        lastSkidmark = -1;
        return;
    }
    eng::Rigidbody* body = skidCaller ? skidCaller->getComponent<eng::Rigidbody>() : nullptr;
    // The collider's own body stands in when the root has none; with neither, the velocity is 0
    // and the mark lies at the contact point.
    if (!body) body = wheel->attachedRigidbody();
    eng::Vec3 velocity = body ? body->velocity() : eng::Vec3(0);
    // At 10 m/s and a 0.02 s step the shift is 2 * 10 * 0.02 = 0.4 m.
    eng::Vec3 p = hit.point + (2.0f * velocity) * world().time().fixedDeltaTime;
    lastSkidmark = marks->AddSkidMark(p, hit.normal, slip * 0.5f, lastSkidmark);
}
