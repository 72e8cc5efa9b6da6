/*
 * Keeps a component's stored settings and its Bullet body in step. The body is built at the first
 * enabling and handed to the world's physics backend. The setters for mass, drag, gravity, the
 * kinematic switch and the centre of mass store their value and mark the body dirty; applySettings
 * later carries the stored values over in one pass. Velocities, forces and freeze flags go
 * straight to the Bullet body, and without one a force or velocity write is dropped, not kept for
 * later.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/Collider.h"

namespace eng {

CONVOY_REGISTER(Rigidbody) {
    c.summary("Makes its object a body that the physics moves: gravity, forces, collisions. The colliders on the "
              "object and on its children without a body of their own form its shape; the wheels under it drive it. "
              "Each fixed step it reads the forces the scripts queued and writes the object's position and "
              "rotation.");
    c.onePerObject();
    // No lower limit is declared here because it depends on isKinematic; the rule at the end tests
    // the two together.
    c.field("mass", &Rigidbody::mass_)
        .meaning("Mass in kilograms; it must be above 0 unless the body is kinematic.");
    c.field("drag", &Rigidbody::drag_).atLeast(0)
        .meaning("How fast moving slows by itself, like air resistance: 0 none.");
    c.field("angularDrag", &Rigidbody::angularDrag_).atLeast(0)
        .meaning("How fast turning slows by itself.");
    c.field("useGravity", &Rigidbody::useGravity_)
        .meaning("Whether the scene's gravity pulls the body.");
    c.field("isKinematic", &Rigidbody::isKinematic_)
        .meaning("A kinematic body is moved by its scripts, not by the physics: it pushes others and reports triggers "
                 "but no force moves it.");
    c.field("constraints", &Rigidbody::constraints_)
        .meaning("Axes the body may not move along or turn about, in world space: a name such as \"FreezeRotation\" or "
                 "\"FreezePositionY\", a list of names, or their bits.");
    c.field("centerOfMass", &Rigidbody::centerOfMass_)
        .meaning("Where the body balances, relative to the object's origin; lower makes a car harder to roll over.");
    // A body the physics moves needs a mass; a kinematic one is moved by its owner and has none to speak of.
    c.rule("mass", "must be above 0 on a body that is not kinematic",
           [](const Rigidbody& r) { return r.isKinematic() || r.mass() > 0; });
}

using detail::bt;
using detail::vec;

// The backend must let go first: the members, the Bullet body among them, are destroyed after this
// destructor's own code has run.
Rigidbody::~Rigidbody() {
    if (link_->backend) link_->backend->remove(*this);
}

void Rigidbody::onEnabled() {
    BulletPhysics* p = BulletPhysics::of(world());
    if (!p) return;
    if (!link_->body) {
        // The body keeps a raw pointer to this compound. BodyLink declares the compound before the
        // body, so the body is destroyed first.
        link_->compound = std::make_unique<btCompoundShape>(false, 0);
        // Mass 0 makes the body static until applySettings gives it a real mass. With no motion
        // state, Bullet reports no poses by itself.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, link_->compound.get());
        link_->body = std::make_unique<btRigidBody>(info);
        link_->body->setUserPointer(this);
        link_->body->setUserIndex(BulletPhysics::kBodyActor);
        // Bullet turns this flag on for new bodies. Without it, a spinning body of uneven shape
        // gets no gyroscopic torque.
        link_->body->setFlags(link_->body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    p->add(*this);
}

void Rigidbody::onDisabled() {
    if (link_->backend) link_->backend->remove(*this);
}

void Rigidbody::onDestroyed() {
    if (link_->backend) link_->backend->remove(*this);
}

// The flag on the link is set even without a backend, so a change made while there is none stays
// marked.
void Rigidbody::structureChanged() {
    link_->dirty = true;
    if (link_->backend) link_->backend->markDirty();
}

void Rigidbody::setMass(float m) {
    mass_ = m;
    structureChanged();
}
void Rigidbody::setDrag(float d) {
    drag_ = d;
    structureChanged();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    structureChanged();
}
void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    structureChanged();
}
// The force methods read isKinematic_ directly, so they start or stop ignoring calls at once,
// ahead of the change to the Bullet body.
void Rigidbody::setKinematic(bool k) {
    isKinematic_ = k;
    structureChanged();
}
void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    link_->seenVersion = ~0ull;  // the body frame moves with it
    structureChanged();
}

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied in per axis. FreezePositionY
// gives (1, 0, 1), which turns a velocity of (3, -2, 4) into (3, 0, 4).
btVector3 Rigidbody::linearFactor() const {
    using C = RigidbodyConstraints;
    return btVector3(constraints_.has(C::FreezePositionX) ? 0 : 1, constraints_.has(C::FreezePositionY) ? 0 : 1,
                     constraints_.has(C::FreezePositionZ) ? 0 : 1);
}

btVector3 Rigidbody::angularFactor() const {
    using C = RigidbodyConstraints;
    return btVector3(constraints_.has(C::FreezeRotationX) ? 0 : 1, constraints_.has(C::FreezeRotationY) ? 0 : 1,
                     constraints_.has(C::FreezeRotationZ) ? 0 : 1);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (btRigidBody* b = bulletBody()) {
        b->setLinearFactor(linearFactor());
        b->setAngularFactor(angularFactor());
        // The factors scale later forces and impulses, not the velocity the body already has;
        // without these two writes it would keep drifting along an axis just frozen.
        b->setLinearVelocity(b->getLinearVelocity() * linearFactor());
        b->setAngularVelocity(b->getAngularVelocity() * angularFactor());
    }
}

void Rigidbody::applySettings() {
    btRigidBody* b = bulletBody();
    if (!b) return;
    const double h = Time::kFixedDelta;
    // Bullet treats mass 0 as immovable, which suits a kinematic body. The small floor keeps a
    // dynamic one from becoming static by accident.
    float m = isKinematic_ ? 0.0f : std::max(mass_, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (m > 0) {
        // With no shape to measure, the body gets the inertia of a solid sphere of radius 1 m, 0.4
        // m r²: a mass of 10 gives 4 on each axis.
        if (link_->compound->getNumChildShapes() > 0) link_->compound->calculateLocalInertia(m, inertia);
        else inertia = btVector3(m, m, m) * 0.4f;
    }
    b->setMassProps(m, inertia);
    // Read after setMassProps, which itself sets or clears the static flag; flags saved earlier
    // would undo that when written back.
    int flags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic_) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b->setCollisionFlags(flags);
        // setActivationState refuses to leave DISABLE_DEACTIVATION, so the state is forced;
        // otherwise a body that was once kinematic could not fall asleep again.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    bool gravity = useGravity_ && !isKinematic_;
    if (gravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(link_->backend ? bt(link_->backend->gravity()) : btVector3(0, -9.81f, 0));
    } else {
        // Zero gravity alone would not last: Bullet gives a body the world's gravity when it is
        // added, unless this flag is set.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    // Per-step damping v *= 1 - drag h, in Bullet's per-second form.
    auto damping = [h](float d) {
        // Bullet multiplies velocity by (1 - damping)^h each step, so damping = 1 - keep^(1/h)
        // leaves exactly keep. With drag 1 and h = 0.02, keep is 0.98 and damping about 0.636.
        // Once drag times h reaches 1, the damping is 1 and stops the motion within a step.
        double keep = std::max(0.0, 1.0 - d * h);
        return static_cast<float>(std::clamp(1.0 - std::pow(keep, 1.0 / h), 0.0, 1.0));
    };
    b->setDamping(damping(drag_), damping(angularDrag_));
    b->setLinearFactor(linearFactor());
    b->setAngularFactor(angularFactor());
    b->setLinearVelocity(b->getLinearVelocity() * linearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * angularFactor());
    // A Bullet body has one friction and one restitution for its whole compound, so the first
    // collider's values stand for all; with no colliders the previous values stay.
    if (!link_->children.empty()) {
        b->setFriction(link_->children.front()->friction);
        b->setRestitution(link_->children.front()->bounciness);
    }
    // setMassProps changes the local inertia; the world-space tensor that turns torque into spin
    // has to be rebuilt from it.
    b->updateInertiaTensor();
}

Vec3 Rigidbody::velocity() const { return bulletBody() ? vec(bulletBody()->getLinearVelocity()) : Vec3(0); }

// Bullet does not apply the freeze factors to a velocity write, hence the product. A sleeping body
// must also be woken, or it would not move.
void Rigidbody::setVelocity(Vec3 v) {
    if (btRigidBody* b = bulletBody()) {
        b->setLinearVelocity(bt(v) * b->getLinearFactor());
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const { return bulletBody() ? vec(bulletBody()->getAngularVelocity()) : Vec3(0); }

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (btRigidBody* b = bulletBody()) {
        b->setAngularVelocity(bt(w) * b->getAngularFactor());
        b->activate(true);
    }
}

// The offset is turned by the object's rotation but not scaled. It comes from the transform, so it
// also works before a Bullet body exists.
Vec3 Rigidbody::worldCenterOfMass() const { return transform().position() + transform().rotation() * centerOfMass_; }

// Adds the spin's share to the linear velocity: v + w × r, with r measured from the centre of
// mass. At rest but spinning at (0, 2, 0), a point at r = (1, 0, 0) moves at (0, 0, -2).
Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    btRigidBody* b = bulletBody();
    if (!b) return Vec3(0);
    return vec(b->getVelocityInLocalPoint(bt(p - worldCenterOfMass())));
}

// pushBody is given no pose, so the transform has to hold the new one before the call. The same
// goes for movePosition.
void Rigidbody::moveRotation(Quat q) {
    transform().setRotation(q);
    if (link_->backend) link_->backend->pushBody(*this);
}

void Rigidbody::movePosition(Vec3 p) {
    transform().setPosition(p);
    if (link_->backend) link_->backend->pushBody(*this);
}

// Force and Acceleration add to the total Bullet uses in its next step; the other two change
// velocity at once. Multiplying by mass cancels Bullet's division: a VelocityChange of 3 on 1200
// kg is an impulse of 3600, so 3 m/s.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(bt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(bt(f) * std::max(mass_, 1e-6f)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(bt(f)); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(bt(f) * std::max(mass_, 1e-6f)); break;
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b || isKinematic_) return;
    // Bullet wants the lever arm from the centre of mass, in world axes; a point away from it adds
    // spin as well as push.
    btVector3 rel = bt(p - worldCenterOfMass());
    float m = std::max(mass_, 1e-6f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(bt(f), rel); break;
        case ForceMode::Acceleration: b->applyForce(bt(f) * m, rel); break;
        case ForceMode::Impulse: b->applyImpulse(bt(f), rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(bt(f) * m, rel); break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: b->applyTorque(bt(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(bt(t)); break;
        case ForceMode::Acceleration:
            // This mode ignores inertia and writes one step's gain at once: 10 rad/s² over a 0.02
            // s step would add 0.2 rad/s. The angular factor keeps frozen axes still.
            b->setAngularVelocity(b->getAngularVelocity() + bt(t) * b->getAngularFactor() * float(Time::kFixedDelta));
            break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt(t) * b->getAngularFactor()); break;
    }
    b->activate(true);
}

// Pushes at the collider point nearest the blast, so an off-centre hit also spins the body. If the
// blast lies inside a collider, or there are no colliders, the push acts at the centre of mass.
void Rigidbody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!bulletBody() || isKinematic_) return;
    if (link_->backend) link_->backend->sync();
    Vec3 q = worldCenterOfMass();
    float best = -1;
    bool inside = false;
    for (Collider* c : link_->children) {
        bool in = false;
        Vec3 p = c->closestPoint(centre, in);
        if (in) {
            inside = true;
            break;
        }
        float d = glm::length(p - centre);
        if (best < 0 || d < best) {
            best = d;
            q = p;
        }
    }
    if (inside) q = worldCenterOfMass();
    float d = glm::length(q - centre);
    // Falls off linearly to nothing at the radius: strength 100, radius 5 and distance 2 give 60.
    // The distance is to the real centre, not the lowered one.
    float magnitude = radius <= 0 ? strength : (d < radius ? strength * (1 - d / radius) : 0.0f);
    if (magnitude == 0) return;
    Vec3 dir = q - (centre - upwardsModifier * kVec3Up);
    float len = glm::length(dir);
    // When the point and the lowered centre coincide there is no direction to normalise, so the
    // push goes straight up.
    dir = len > 1e-6f ? dir / len : kVec3Up;
    addForceAtPosition(dir * magnitude, q, mode);
}

// The velocities are cleared so that the body does not resume its old motion on waking. Forcing
// the state makes this work on a kinematic body too.
void Rigidbody::sleep() {
    if (btRigidBody* b = bulletBody()) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = bulletBody()) b->activate(true);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = bulletBody();
    // A body that Bullet has merely marked as wanting to sleep still counts as awake.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace eng
