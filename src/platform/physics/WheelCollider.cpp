/*
 * Ties a wheel's place in the physics backend to its component's lifetime, and answers contact
 * queries from state stored in the wheel. Enabling adds the wheel to its world's BulletPhysics;
 * disabling, onDestroyed() and the destructor each remove it when the link names a backend.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

CONVOY_REGISTER(WheelCollider) {
    c.field("radius", &WheelCollider::radius).above(0);
    c.field("mass", &WheelCollider::mass).above(0);
    c.field("suspensionDistance", &WheelCollider::suspensionDistance).atLeast(0);
    c.field("suspensionSpring", &WheelCollider::suspensionSpring);
    c.field("forwardFriction", &WheelCollider::forwardFriction);
    c.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    c.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
    c.field("motorTorque", &WheelCollider::motorTorque);
    c.field("brakeTorque", &WheelCollider::brakeTorque);
    c.field("steerAngle", &WheelCollider::steerAngle);
}

WheelCollider::~WheelCollider() {
    if (link_->backend) link_->backend->remove(*this);
}

void WheelCollider::onEnabled() {
    // A world without physics yields null, and the wheel then stays unlinked.
    if (auto* p = BulletPhysics::of(world())) p->add(*this);
}

void WheelCollider::onDisabled() {
    if (link_->backend) link_->backend->remove(*this);
    // Clearing the contact makes getGroundHit() report the air while the wheel is disabled. Spin
    // and compression are not reset here.
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::onDestroyed() {
    if (link_->backend) link_->backend->remove(*this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    // The search starts at the wheel's own object. A disabled Rigidbody does not end it; the walk
    // goes on to the parent.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace eng
