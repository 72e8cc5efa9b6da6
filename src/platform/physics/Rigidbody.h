// Rigidbody: makes its object a simulated body. Colliders on the object and on children
// without a body of their own form its shape (one compound); mass, drag, gravity, the
// kinematic switch and six world-axis freeze flags set how it moves.
//
// The body's frame is the object's pose times the centre-of-mass offset; the object's origin
// stays where it is when the centre of mass moves. Forces in ForceMode::Force act over the
// next fixed step only; impulses and velocity changes act at once. Frozen axes lose their
// velocity at once and no force, contact or velocity write moves them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class BulletPhysics;
class Collider;

// Engine-side state of a body.
struct BodyLink {
    BulletPhysics* backend = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children, nextChildren;
    bool inWorld = false;
    bool dirty = true;
    std::uint64_t seenVersion = ~0ull;
    Vec3 velocityBeforeStep{0, 0, 0};  // for the relative velocity of collisions
};

class Rigidbody : public Component {
    CONVOY_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool k);

    RigidbodyConstraints constraints() const { return constraints_; }
    // Replaces all six flags at once.
    void setConstraints(RigidbodyConstraints c);
    void freezePosition() { setConstraints({RigidbodyConstraints::FreezePosition}); }
    void freezeRotation() { setConstraints({RigidbodyConstraints::FreezeRotation}); }
    void freezeAll() { setConstraints({RigidbodyConstraints::FreezeAll}); }
    void releaseAll() { setConstraints({RigidbodyConstraints::None}); }

    // World velocity of the centre of mass (m/s); writing replaces it and wakes the body.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // World angular velocity (radians per second).
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Velocity of a world point moving with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Local offset of the centre of mass from the object's origin.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;

    // Sets the orientation about the object's origin at once, keeping the velocities.
    void moveRotation(Quat q);
    // Moves the object's origin to p at once, keeping the velocities.
    void movePosition(Vec3 p);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A blast of `strength` at `centre` with fall-off radius `radius` (0: no fall-off); the
    // upward modifier lowers the centre for the direction only.
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    BodyLink& link() { return *link_; }
    const BodyLink& link() const { return *link_; }
    // The Bullet body (created when the component is first enabled), or nullptr.
    btRigidBody* bulletBody() const { return link_->body.get(); }
    // Applies mass, inertia, damping, gravity and freeze factors to the Bullet body.
    void applySettings();

private:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void structureChanged();
    btVector3 linearFactor() const;
    btVector3 angularFactor() const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_;
    Vec3 centerOfMass_{0, 0, 0};
    Fresh<BodyLink> link_;
};

namespace detail {
inline btVector3 bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
}  // namespace detail

}  // namespace eng
