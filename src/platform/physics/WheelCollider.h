// WheelCollider: a ray-cast wheel with a spring, friction curves and its own spin.
//
// The wheel belongs to the nearest enabled Rigidbody on its object or above it, is mounted at
// its object's position and acts along the object's -up. Each fixed step, before the
// simulation step, it casts a ray of suspensionDistance + radius from the mount (ignoring
// its own body and triggers), pushes the body up with a spring that never pulls, turns its
// forward and sideways slips (m/s) into tyre forces through the friction curves (newtons,
// times stiffness) at the contact point, and integrates its spin from motor torque, the tyre
// force, brake torque (which locks the wheel at zero) and damping. The ground body, when
// dynamic, receives the opposite forces.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class BulletPhysics;
class Rigidbody;

// Engine-side state of a wheel.
struct WheelLink {
    BulletPhysics* backend = nullptr;
    std::uint64_t id = 0;
    Rigidbody* body = nullptr;  // found again whenever membership changes
};

class WheelCollider : public Component {
    CONVOY_COMPONENT(WheelCollider)
public:
    float radius = 0.5f;
    float mass = 20;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
    WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
    float wheelDampingRate = 0.25f;
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0
    float steerAngle = 0;   // degrees about up, positive turns right

    ~WheelCollider() override;

    // Revolutions per minute, signed (positive rolling forward).
    float rpm() const { return omega_ * 60.0f / 6.28318530718f; }
    bool isGrounded() const { return grounded_; }
    // Stops the wheel's spin (a vehicle put down at rest).
    void stopSpin() { omega_ = 0; }
    // The last step's contact; false (and a zeroed hit) in the air.
    bool getGroundHit(WheelHit& hit) const;
    // The current suspension compression in metres (0 fully extended).
    float compression() const { return compression_; }
    // The body this wheel acts on, or nullptr.
    Rigidbody* attachedRigidbody() const;

    WheelLink& link() { return *link_; }

private:
    friend class BulletPhysics;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    float omega_ = 0;  // rad/s
    bool grounded_ = false;
    float compression_ = 0;
    WheelHit hit_;
    Fresh<WheelLink> link_;
};

}  // namespace eng
