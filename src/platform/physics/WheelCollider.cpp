/*
 * Holds the component side of a wheel: its settings, its joining and leaving of the physics
 * backend, and its answers about ground contact and the body it drives. Spin, compression and
 * contact are private state that BulletPhysics can reach as a friend. A wheel takes part between
 * onEnabled and onDisabled.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

CONVOY_REGISTER(WheelCollider) {
    c.summary("One wheel of a vehicle: a spring that holds the body up, a tyre that grips through friction curves, "
              "and a spin of its own. Each fixed step it casts a ray down along -up through its object (the mount), "
              "from its reach above the mount (a ground surface above the mount is full compression), pushes the nearest Rigidbody above it up where the ray meets the ground, and turns motor torque, "
              "brake torque and steering into tyre forces at the contact. Vehicle scripts set its torques and "
              "steering every frame.");
    c.field("radius", &WheelCollider::radius).above(0)
        .meaning("Radius of the tyre, in metres.");
    c.field("mass", &WheelCollider::mass).above(0)
        .meaning("Mass of the wheel in kilograms, which sets how quickly torque spins it up.");
    c.field("suspensionDistance", &WheelCollider::suspensionDistance).atLeast(0)
        .meaning("How far the wheel travels up and down on its spring, in metres.");
    c.field("suspensionSpring", &WheelCollider::suspensionSpring)
        .meaning("The suspension: \"spring\" (stiffness, N/m), \"damper\" (N·s/m) and \"targetPosition\" (0 fully out to 1 "
                 "fully in: where the spring rests).");
    c.field("forwardFriction", &WheelCollider::forwardFriction)
        .meaning("The tyre's grip along its rolling direction: how much force (newtons, times stiffness) a given slip "
                 "in m/s gives, rising to an extremum and settling at an asymptote.");
    c.field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .meaning("The tyre's grip across its rolling direction, in the same form; low values let the car slide.");
    c.field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .meaning("How fast a free wheel's spin dies down.");
    c.field("motorTorque", &WheelCollider::motorTorque)
        .meaning("Driving torque in N·m, positive forward; vehicle scripts set it every frame.");
    c.field("brakeTorque", &WheelCollider::brakeTorque)
        .meaning("Braking torque in N·m (at least 0); enough of it locks the wheel.");
    c.field("steerAngle", &WheelCollider::steerAngle)
        .meaning("Steering angle in degrees about the wheel's up, positive to the right.");
}

// The backend has to drop the wheel before its memory goes. The pointer is tested because a wheel
// may be destroyed without having joined a backend.
WheelCollider::~WheelCollider() {
    if (link_->backend) link_->backend->remove(*this);
}

// In a world without a Bullet backend the wheel stays unregistered, and the null link makes the
// later removals do nothing.
void WheelCollider::onEnabled() {
    if (auto* p = BulletPhysics::of(world())) p->add(*this);
}

void WheelCollider::onDisabled() {
    if (link_->backend) link_->backend->remove(*this);
    // Without this reset a disabled wheel would go on reporting its last contact through
    // isGrounded and getGroundHit.
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::onDestroyed() {
    if (link_->backend) link_->backend->remove(*this);
}

// Overwrites the caller's hit in both cases, so nothing from an earlier call survives while the
// wheel is in the air.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

// Searches from the wheel's own object upwards on every call and skips bodies that are disabled or
// inactive. If the chassis has a disabled Rigidbody and its parent an enabled one, the parent's is
// returned.
Rigidbody* WheelCollider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace eng
