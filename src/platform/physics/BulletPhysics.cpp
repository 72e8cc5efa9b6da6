/*
 * Mirrors the scene's colliders, rigid bodies and wheels in a Bullet world, advances that world
 * and reports touches back to game objects. Registration records a pointer and sets dirty_;
 * reconcile later turns the records into shapes, collision objects and per-body compounds. A step
 * runs in a fixed order: sync, wheel forces, the Bullet step, pulling poses back, then contact
 * events. The link() record on each component carries the shared state: its backend, its Bullet
 * data and the transform version last seen, which tells script moves from simulated ones. Rays use
 * the same world and bring it up to date first, except while a step or a delivery is running.
 */
#include "platform/physics/BulletPhysics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace eng {

using detail::bt;
using detail::quat;
using detail::vec;

namespace {

// Scale is left out, because a btTransform holds only rotation and translation here; it enters
// through the shape and its offset instead.
btTransform poseOf(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// The collider's shape frame in world space: object pose times the scaled offset.
btTransform shapeWorld(const Collider& c) {
    btTransform offset(btQuaternion::getIdentity(), bt(c.shapeOffset() * detail::absScale(c)));
    return poseOf(c.transform()) * offset;
}

// Bullet keeps a body's frame at its centre of mass, while the scene keeps the object's origin.
// Object pose times this offset gives the Bullet frame, and the inverse leads back. With a centre
// of mass of (0, -0.5, 0), an unrotated object at y = 2 has its Bullet body at y = 1.5.
btTransform comOffset(const Rigidbody& b) { return btTransform(btQuaternion::getIdentity(), bt(b.centerOfMass())); }

// The pose of a body's object, read from Bullet.
btTransform objectPoseOfBody(const Rigidbody& b) { return b.bulletBody()->getWorldTransform() * comOffset(b).inverse(); }

}  // namespace

// [SECTION] Construction

BulletPhysics::BulletPhysics(World& world) : scene_(world) {
    // Every bit of each row is set, so all layers meet until setLayerCollision clears a bit.
    layerMask_.fill(~0u);
    filter_.self = this;
    // Each Bullet part takes raw pointers to the ones made before it. The members are declared in
    // this same order, so the world is destroyed first and its parts after it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(bt(gravity_));
    // Bullet now refreshes bounding boxes of active objects only. A sleeping or static object that
    // is moved by hand therefore needs updateSingleAabb, as in pushBody and pushTransforms.
    world_->setForceUpdateAllAabbs(false);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    pairs_.reserve(64);
    nextPairs_.reserve(64);
    touches_.reserve(256);
    events_.reserve(64);
    contactPoints_.reserve(64);
    wheelWork_.reserve(16);
}

// Components still registered are unhooked here, while world_ still exists to take their objects
// out. With backend cleared, a later remove() has nothing to find, because it acts only when
// backend is this one.
BulletPhysics::~BulletPhysics() {
    for (Collider* c : colliders_) {
        auto& l = c->link();
        if (l.object) world_->removeCollisionObject(l.object.get());
        l.object.reset();
        l.mode = ColliderLink::Mode::None;
        l.owner = nullptr;
        l.backend = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        auto& l = b->link();
        if (l.inWorld) world_->removeRigidBody(l.body.get());
        l.inWorld = false;
        l.children.clear();
        l.backend = nullptr;
    }
    for (WheelCollider* w : wheels_) w->link().backend = nullptr;
}

BulletPhysics* BulletPhysics::of(World& world) {
    if (!world.physics()) world.setPhysics(std::make_unique<BulletPhysics>(world));
    return dynamic_cast<BulletPhysics*>(world.physics());
}

void BulletPhysics::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    // Bullet's own call does not visit bodies outside its world, so each registered body has its
    // settings applied again.
    for (Rigidbody* b : bodies_) b->applySettings();
}

bool BulletPhysics::layersCollide(int a, int b) const {
    // Layers outside 0..31 have no row in the table: here they count as colliding, and
    // setLayerCollision ignores them.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerMask_[a] >> b) & 1u;
}

void BulletPhysics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows are written to keep the table symmetric, since the readers look at one row only.
    // Clearing layers 3 and 5 drops bit 5 of row 3 and bit 3 of row 5.
    if (collide) {
        layerMask_[a] |= 1u << b;
        layerMask_[b] |= 1u << a;
    } else {
        layerMask_[a] &= ~(1u << b);
        layerMask_[b] &= ~(1u << a);
    }
    // Existing overlaps are found again through the filter at the next step.
    auto& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (auto* proxy = objects[i]->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

// [SECTION] Membership

Collider* BulletPhysics::colliderOf(const btCollisionObject* o, int child) {
    // The user index says which type the user pointer holds, so it must be checked before the
    // cast. For a body, child indexes link().children, which reconcile fills in the same order as
    // the compound's shapes. An index outside the list, such as -1, falls back to the first child.
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderActor) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyActor) return nullptr;
    auto& kids = static_cast<Rigidbody*>(o->getUserPointer())->link().children;
    if (kids.empty()) return nullptr;
    return child >= 0 && child < static_cast<int>(kids.size()) ? kids[child] : kids.front();
}

Rigidbody* BulletPhysics::ownerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyActor) return static_cast<Rigidbody*>(o->getUserPointer());
    // A trigger below a body has its own collision object but still names that body as owner. A
    // null result means static scenery.
    if (o->getUserIndex() == kColliderActor) return static_cast<Collider*>(o->getUserPointer())->link().owner;
    return nullptr;
}

int BulletPhysics::layerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyActor) return static_cast<Rigidbody*>(o->getUserPointer())->gameObject().layer();
    if (o->getUserIndex() == kColliderActor) return static_cast<Collider*>(o->getUserPointer())->gameObject().layer();
    return 0;
}

std::uint32_t BulletPhysics::layerBitsOf(const btCollisionObject* o) {
    // A body holds its colliders in one compound; each collider keeps the layer of its own
    // object, so the body meets whatever any of its colliders meets.
    if (o->getUserIndex() == kBodyActor) {
        auto& kids = static_cast<Rigidbody*>(o->getUserPointer())->link().children;
        std::uint32_t bits = 0;
        for (const Collider* c : kids) bits |= 1u << std::clamp(c->gameObject().layer(), 0, 31);
        // Colliders on layers 0 and 3 give bits 1 and 8, so 9. A body without colliders falls
        // through to the layer of its own object.
        if (bits) return bits;
    }
    return 1u << std::clamp(layerOf(o), 0, 31);
}

// Walks the set bits of a and tests the matching table rows against b; it ends once a has been
// shifted down to 0. With a = 9, rows 0 and 3 are tested.
bool BulletPhysics::anyLayersCollide(std::uint32_t a, std::uint32_t b) const {
    for (int i = 0; a; ++i, a >>= 1)
        if ((a & 1u) && (layerMask_[i] & b)) return true;
    return false;
}

// A coarse test on whole objects: a body with colliders on several layers passes if one
// combination may meet. dispatchContacts checks the layers again per collider before it records a
// touch.
bool BulletPhysics::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    Rigidbody* oa = ownerOf(a);
    Rigidbody* ob = ownerOf(b);
    if (!oa && !ob) return false;  // static pairs never report
    if (oa == ob) return false;    // a body's own trigger
    return self->anyLayersCollide(layerBitsOf(a), layerBitsOf(b));
}

// Only registers the collider; its shape and Bullet object come with the next reconcile. The id is
// taken from a growing counter shared with bodies and wheels, so it is unique, and a collider
// added again gets a new one. Contact pairs are ordered by these ids rather than by addresses.
void BulletPhysics::add(Collider& c) {
    auto& l = c.link();
    if (l.backend) return;
    l.backend = this;
    l.id = ++nextId_;
    l.mode = ColliderLink::Mode::None;
    l.owner = nullptr;
    l.shapeStale = true;
    l.seenVersion = ~0ull;
    colliders_.push_back(&c);
    dirty_ = true;
}

void BulletPhysics::remove(Collider& c) {
    auto& l = c.link();
    if (l.backend != this) return;
    // Dropped pairs send no Exit, and the next merge in dispatchContacts must not meet a pointer
    // to this collider.
    dropPairs(&c);
    detach(c);
    l.backend = nullptr;
    std::erase(colliders_, &c);
    dirty_ = true;
}

void BulletPhysics::add(Rigidbody& b) {
    auto& l = b.link();
    if (l.backend) return;
    l.backend = this;
    l.id = ++nextId_;
    l.dirty = true;
    l.seenVersion = ~0ull;
    bodies_.push_back(&b);
    dirty_ = true;
}

void BulletPhysics::remove(Rigidbody& b) {
    auto& l = b.link();
    if (l.backend != this) return;
    removeBodyFromWorld(b);
    // The body is already out of the world, so detaching its solid colliders just resets their
    // links. The next reconcile can then give them another owner further up, or make them
    // standalone.
    for (Collider* c : colliders_)
        if (c->link().owner == &b) detach(*c);
    l.children.clear();
    l.backend = nullptr;
    std::erase(bodies_, &b);
    dirty_ = true;
}

void BulletPhysics::add(WheelCollider& w) {
    auto& l = w.link();
    if (l.backend) return;
    l.backend = this;
    l.id = ++nextId_;
    wheels_.push_back(&w);
    dirty_ = true;
}

// Wheels own nothing in the Bullet world, so no rebuild is asked for.
void BulletPhysics::remove(WheelCollider& w) {
    if (w.link().backend != this) return;
    w.link().backend = nullptr;
    std::erase(wheels_, &w);
}

// Takes the body out but keeps the btRigidBody in its link. The body's dirty flag makes the next
// pass rebuild the compound and add it back; that pass runs because both callers also set dirty_.
void BulletPhysics::removeBodyFromWorld(Rigidbody& b) {
    auto& l = b.link();
    if (l.inWorld) world_->removeRigidBody(l.body.get());
    l.inWorld = false;
    l.dirty = true;
}

// Returns a collider to no mode and no owner, whatever it was before. It must run before the shape
// is released, because the collision object or the compound points at that shape.
void BulletPhysics::detach(Collider& c) {
    auto& l = c.link();
    if (l.mode == ColliderLink::Mode::Standalone && l.object) {
        world_->removeCollisionObject(l.object.get());
        l.object.reset();
    } else if (l.mode == ColliderLink::Mode::Child && l.owner) {
        // The compound holds the shape: take the body out until it is rebuilt.
        removeBodyFromWorld(*l.owner);
    }
    l.mode = ColliderLink::Mode::None;
    l.owner = nullptr;
    dirty_ = true;
}

// Searches the object itself, then its parents, so the nearest body wins. A body that is not
// registered here or not live is passed over and the search goes on upward.
Rigidbody* BulletPhysics::findOwner(Collider& c) const {
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->link().backend == this && rb->gameObject().isLive()) return rb;
    return nullptr;
}

bool BulletPhysics::live(const Collider* c) const { return c->link().backend == this && c->gameObject().isLive(); }

void BulletPhysics::dropPairs(const Collider* c) {
    std::erase_if(pairs_, [c](const Pair& p) { return p.a == c || p.b == c; });
}

// Forgets touches of colliders that sit directly on this object, without an Exit. The dirty flag
// lets the next pass take it out of Bullet if it is no longer live.
void BulletPhysics::objectLeft(GameObject& o) {
    std::erase_if(pairs_, [&o](const Pair& p) { return &p.a->gameObject() == &o || &p.b->gameObject() == &o; });
    dirty_ = true;
}

void BulletPhysics::objectRemoved(GameObject&) { dirty_ = true; }

void BulletPhysics::teleport(GameObject& o) {
    // Comes first so that a body just registered has its compound and its place in the world
    // before it is moved.
    reconcile();
    for (auto& comp : o.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->link().backend == this && rb->bulletBody()) {
            btRigidBody* b = rb->bulletBody();
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            // Forces gathered before the jump would otherwise still act in the next step.
            b->clearForces();
            pushBody(*rb);
        }
    // Carries the body's triggers and other moved objects along. The body itself is skipped here,
    // since pushBody has just recorded its version.
    pushTransforms();
}

// Works in two passes. Colliders first settle their mode, owner and shape and line up in their
// owner's nextChildren; bodies then compare that list with the one they were built from and
// rebuild if it differs.
void BulletPhysics::reconcile() {
    if (!dirty_) return;
    // Cleared before the work, so a detach during this pass sets it again and the next call makes
    // one more pass.
    dirty_ = false;
    using Mode = ColliderLink::Mode;
    for (Rigidbody* b : bodies_) b->link().nextChildren.clear();
    for (Collider* c : colliders_) {
        auto& l = c->link();
        bool isLive = c->gameObject().isLive();
        Rigidbody* owner = isLive ? findOwner(*c) : nullptr;
        // A collider that is not live gets no place in Bullet. A solid one under a body becomes
        // part of its compound; a trigger, or a collider without a body, gets its own object.
        // Triggers stay out of the compound because the no-response flag applies to a whole
        // object.
        Mode mode = !isLive ? Mode::None : (owner && !c->isTrigger ? Mode::Child : Mode::Standalone);
        bool forBody = mode == Mode::Child;
        // A shape made for a body is not reused for a standalone object or the other way round,
        // since makeShape is told which one it serves.
        if (l.shapeStale || (l.shape && l.builtForBody != forBody)) {
            detach(*c);
            l.shape.reset();
            l.shapeStale = false;
        }
        if (mode != l.mode || owner != l.owner) detach(*c);
        // The shape is kept in the link, so a collider that becomes live again in the same role
        // need not build it anew.
        if (mode == Mode::None) continue;
        if (!l.shape) {
            l.shape = c->makeShape(detail::absScale(*c), forBody);
            l.builtForBody = forBody;
            // Without a shape the collider stays out of Bullet, and later passes ask for one
            // again.
            if (!l.shape) continue;
        }
        // The shape's frame seen from the owner's object, not from its centre of mass. With an
        // unrotated owner at x = 10 and the shape at x = 12, local is x = 2.
        l.local = owner ? poseOf(owner->transform()).inverse() * shapeWorld(*c) : btTransform::getIdentity();
        if (mode == Mode::Child) {
            owner->link().nextChildren.push_back(c);
        } else if (!l.object) {
            l.object = std::make_unique<btCollisionObject>();
            auto* obj = l.object.get();
            obj->setCollisionShape(l.shape.get());
            obj->setUserPointer(c);
            obj->setUserIndex(kColliderActor);
            obj->setFriction(c->friction);
            obj->setRestitution(c->bounciness);
            int flags = obj->getCollisionFlags();
            if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            // An object that follows a body is kinematic, because pushTransforms moves it; one
            // without an owner is static scenery.
            if (owner) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            else flags |= btCollisionObject::CF_STATIC_OBJECT;
            obj->setCollisionFlags(flags);
            obj->setWorldTransform(owner ? objectPoseOfBody(*owner) * l.local : shapeWorld(*c));
            l.seenVersion = c->transform().version();
            // The group masks decide nothing: Bullet asks the overlap filter callback instead, and
            // that is where layers are tested.
            world_->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // Staying active gets a body's trigger a fresh bounding box in each step as it moves.
            // Static objects rest, and pushTransforms updates their boxes when they are moved.
            if (owner) obj->forceActivationState(DISABLE_DEACTIVATION);
            else obj->forceActivationState(ISLAND_SLEEPING);
        }
        l.mode = mode;
        l.owner = owner;
    }
    for (WheelCollider* w : wheels_) w->link().body = w->attachedRigidbody();
    for (Rigidbody* b : bodies_) {
        auto& l = b->link();
        bool isLive = b->gameObject().isLive();
        // The lists are compared in order. They follow the order of colliders_, so an unchanged
        // set compares equal. A change of liveness also counts, and it moves the body in or out of
        // the world below.
        if (l.nextChildren != l.children || isLive != l.inWorld) l.dirty = true;
        if (!l.dirty) continue;
        // The body leaves before its shape changes, because its broadphase entry and cached
        // contacts belong to the old one. Adding it again makes new ones.
        if (l.inWorld) world_->removeRigidBody(l.body.get());
        l.inWorld = false;
        l.children = l.nextChildren;
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(l.children.size()));
        // Child frames are relative to the centre of mass. With a centre at y = -0.5, a collider
        // at the object's origin lands at y = 0.5 in the compound.
        btTransform shift = comOffset(*b).inverse();
        for (Collider* c : l.children) compound->addChildShape(shift * c->link().local, c->link().shape.get());
        // The body must point at the new compound before the next line frees the old one.
        l.body->setCollisionShape(compound.get());
        l.compound = std::move(compound);
        b->applySettings();
        btTransform frame = poseOf(b->transform()) * comOffset(*b);
        l.body->setWorldTransform(frame);
        // Both transforms are set so that the placement does not read as motion: Bullet takes a
        // kinematic body's velocity from the difference between them.
        l.body->setInterpolationWorldTransform(frame);
        l.seenVersion = b->transform().version();
        if (isLive) {
            world_->addRigidBody(l.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            l.inWorld = true;
        }
        l.dirty = false;
    }
}

// [SECTION] Transforms

void BulletPhysics::pushBody(Rigidbody& b) {
    auto& l = b.link();
    if (!l.body) return;
    btTransform frame = poseOf(b.transform()) * comOffset(b);
    l.body->setWorldTransform(frame);
    l.body->setInterpolationWorldTransform(frame);
    // Records the version just pushed, so pushTransforms does not push the same pose again.
    l.seenVersion = b.transform().version();
    if (l.inWorld) {
        // Done at once so that a ray cast before the next step finds the body in its new place.
        world_->updateSingleAabb(l.body.get());
        if (!b.isKinematic()) l.body->activate(true);
    }
}

void BulletPhysics::pushTransforms() {
    // Bodies go first, because triggers attached to them are placed from the Bullet pose just
    // written.
    for (Rigidbody* b : bodies_)
        if (b->link().inWorld && b->transform().version() != b->link().seenVersion) pushBody(*b);
    for (Collider* c : colliders_) {
        auto& l = c->link();
        if (!l.object) continue;
        if (l.owner) {
            // Done on every call, without a version check, since the simulation moves the body
            // too.
            if (l.owner->bulletBody()) l.object->setWorldTransform(objectPoseOfBody(*l.owner) * l.local);
        } else if (c->transform().version() != l.seenVersion) {
            l.object->setWorldTransform(shapeWorld(*c));
            world_->updateSingleAabb(l.object.get());
            l.seenVersion = c->transform().version();
        }
    }
}

void BulletPhysics::sync() {
    reconcile();
    pushTransforms();
}

// Copies simulated poses back to the scene. Kinematic bodies are skipped because the scene drives
// them, and sleeping ones because they have not moved.
void BulletPhysics::pull() {
    for (Rigidbody* b : bodies_) {
        auto& l = b->link();
        if (!l.inWorld || b->isKinematic() || !l.body->isActive()) continue;
        btTransform pose = objectPoseOfBody(*b);
        b->transform().setPositionAndRotation(vec(pose.getOrigin()), quat(pose.getRotation()));
        // Writing the transform changes its version. Recording it keeps the next pushTransforms
        // from taking this for a script move, which would push the pose back and wake the body.
        l.seenVersion = b->transform().version();
    }
}

// [SECTION] Step

void BulletPhysics::step(double h) {
    sync();
    // While this is set, raycast skips its own update: sync has just run, and nothing moves
    // between the wheels' rays.
    inStep_ = true;
    stepWheels(h);
    inStep_ = false;
    // Saved before contacts are solved, so a collision event reports the approach speed rather
    // than what is left after the impact.
    for (Rigidbody* b : bodies_) b->link().velocityBeforeStep = b->velocity();
    // With 0 as the substep limit Bullet takes one step of exactly h, without saving up time or
    // interpolating.
    world_->stepSimulation(static_cast<btScalar>(h), 0, static_cast<btScalar>(h));
    // Poses are pulled before the events go out, so callbacks see where the bodies ended up.
    pull();
    dispatchContacts();
}

// Runs in two passes: rays for all live wheels, then forces. The second pass needs to know how
// many wheels of a body are grounded before it can divide the work among them.
void BulletPhysics::stepWheels(double hd) {
    const float h = static_cast<float>(hd);
    wheelWork_.clear();
    for (WheelCollider* w : wheels_) {
        // Reset before the liveness test, so a wheel that is not live reads as off the ground
        // instead of keeping its last contact.
        w->grounded_ = false;
        w->hit_ = WheelHit{};
        w->compression_ = 0;
        if (!w->gameObject().isLive()) continue;
        Rigidbody* body = w->link().body;
        WheelWork work{};
        work.wheel = w;
        work.body = body && body->link().backend == this && body->link().inWorld ? body : nullptr;
        work.mount = w->transform().position();
        work.up = w->transform().up();
        float reach = std::max(0.0f, w->suspensionDistance) + std::max(0.0f, w->radius);
        std::uint32_t mask = layerMask_[std::clamp(w->gameObject().layer(), 0, 31)];
        RaycastHit hit;
        // The ray starts a wheel's reach above the mount: a mount pushed below the ground's
        // surface (a hard landing, a crash that tips the car onto its nose) would otherwise cast
        // from inside the ground, which no ray hits, and the car would settle on its body with
        // its wheels buried, never to drive again. A surface above the mount is past full
        // compression, where the bump stop below lifts the car back out.
        const float lift = reach;
        // The car's own body is excluded, or the ray would hit it first. With a suspension
        // distance of 0.3 and a radius of 0.35, reach is 0.65 and the ray is 1.3 long; a hit after
        // 1.15 lies 0.5 below the mount.
        if (reach > 0 && raycast(work.mount + work.up * lift, -work.up, reach + lift, mask, hit,
                                 work.body ? work.body->bulletBody() : nullptr)) {
            work.grounded = true;
            work.point = hit.point;
            work.normal = hit.normal;
            work.distance = hit.distance - lift;  // below 0: the surface is above the mount
            work.groundCollider = hit.collider;
            // Static and kinematic ground leaves both pointers null, so it counts as standing
            // still and takes no reaction force.
            if (hit.rigidbody && !hit.rigidbody->isKinematic()) {
                work.groundMutable = hit.rigidbody->bulletBody();
                work.groundBody = work.groundMutable;
            }
        }
        wheelWork_.push_back(work);
    }
    for (WheelWork& work : wheelWork_) {
        WheelCollider& w = *work.wheel;
        // The lower limits keep the divisions by inertia finite for a zero radius or mass. The
        // inertia is that of a solid disc: 20 kg at 0.35 m gives 1.225.
        const float r = std::max(1e-3f, w.radius);
        const float inertia = std::max(1e-4f, 0.5f * w.mass * r * r);
        btRigidBody* car = work.body && !work.body->isKinematic() ? work.body->bulletBody() : nullptr;
        float forceX = 0;
        if (work.grounded) {
            // Counts the grounded wheels of this body. Each caps its tyre force as if all of them
            // pushed alike, so that together they do not overshoot and reverse the slip.
            int shared = 0;
            for (const WheelWork& o : wheelWork_) shared += o.grounded && o.body == work.body;
            shared = std::max(shared, 1);
            const float D = std::max(0.0f, w.suspensionDistance);
            // Compression runs from 0, fully extended, to D. With D = 0.3, r = 0.35 and the ground
            // 0.5 below the mount, it is 0.15.
            const float c = std::clamp(D + r - work.distance, 0.0f, D);
            // Past full compression the tyre itself is squashed (a hard landing, a crash onto the
            // nose, a mount pushed under the surface): the spring goes on stiffening there as a
            // bump stop instead of holding at its bottom force, so the body is pushed back up
            // rather than settling onto the ground with the wheels in it.
            const float squashed = std::max(0.0f, r - work.distance);
            // Bullet wants points as offsets from the centre of mass, both for velocities and for
            // forces.
            Vec3 carCom = car ? vec(car->getCenterOfMassPosition()) : Vec3(0);
            auto carVel = [&](Vec3 p) { return car ? vec(car->getVelocityInLocalPoint(bt(p - carCom))) : Vec3(0); };
            auto groundVel = [&](Vec3 p) {
                return work.groundBody
                           ? vec(work.groundBody->getVelocityInLocalPoint(bt(p) - work.groundBody->getCenterOfMassPosition()))
                           : Vec3(0);
            };
            // Positive while the mount moves toward the ground, so the damper adds force during
            // compression and takes some away during rebound.
            float cdot = -glm::dot(carVel(work.mount) - groundVel(work.mount), work.up);
            const JointSpring& s = w.suspensionSpring;
            // targetPosition is a fraction of D. With spring 30000, D = 0.3, target 0.5 and
            // compression 0.2, the spring part is 30000 * (0.2 - 0.15) = 1500. The lower bound of
            // 0 means the suspension can push the car but not pull it down.
            float suspension = std::max(0.0f, s.spring * (c + squashed - s.targetPosition * D) + s.damper * cdot);

            Vec3 n = work.normal;
            Vec3 steered = quatAngleAxis(w.steerAngle, work.up) * w.transform().forward();
            // The steered direction is flattened onto the ground plane. If it is nearly parallel
            // to the normal nothing useful remains, and the unflattened direction is used to avoid
            // dividing by almost zero.
            Vec3 fwd = steered - n * glm::dot(steered, n);
            float fl = glm::length(fwd);
            fwd = fl > 1e-6f ? fwd / fl : steered;
            Vec3 side = glm::cross(n, fwd);
            Vec3 vc = carVel(work.point) - groundVel(work.point);
            // Ground speed less rim speed, so 0 when the wheel rolls freely. At 10 m/s with omega
            // 20 and r = 0.35 the rim runs at 7 and the slip is 3; the tyre then pushes backward.
            float slipX = glm::dot(vc, fwd) - w.omega_ * r;
            float slipY = glm::dot(vc, side);

            // How much one unit of impulse along d changes the relative velocity at the contact,
            // summed over the car and dynamic ground. It is 0 when neither can move.
            auto denominator = [&](Vec3 d) {
                float k = car ? car->computeImpulseDenominator(bt(work.point), bt(d)) : 0.0f;
                if (work.groundBody) k += work.groundBody->computeImpulseDenominator(bt(work.point), bt(d));
                return k;
            };
            auto tyre = [h](float slip, const WheelFrictionCurve& curve, float denom) {
                float f = curve.evaluate(std::fabs(slip)) * curve.stiffness;
                // A force f changes the slip by f * h * denom in one step, so this cap stops the
                // slip at 0 instead of reversing it. With slip 0.1, h = 0.02 and denom 0.001 the
                // cap is 5000. A denom of 0 means no cap.
                if (denom > 0) f = std::min(f, std::fabs(slip) / (h * denom));
                return slip > 0 ? -f : (slip < 0 ? f : 0.0f);
            };
            // The tyre force also turns the wheel (r^2/I), unless the brake holds it still; the
            // slip it must not reverse is the one that motor and brake leave this step.
            float bodyDenominator = shared * denominator(fwd);
            // First tries the force of a wheel that does not turn under it. If the brake can
            // absorb the spin that motor and tyre would leave after this step, the wheel locks and
            // this force stands.
            float heldX = tyre(slipX, w.forwardFriction, bodyDenominator);
            float brakeSpin = h * std::max(0.0f, w.brakeTorque) / inertia;
            float spunOmega = w.omega_ + h * (w.motorTorque - heldX * r) / inertia;
            if (std::fabs(spunOmega) <= brakeSpin) {
                forceX = heldX;
            } else {
                // The spin that motor and brake alone would leave; the brake can take it down to 0
                // but not past it. slipLeft is the slip the tyre would then still have to work
                // against.
                float freeOmega = w.omega_ + h * w.motorTorque / inertia;
                freeOmega -= std::copysign(std::min(brakeSpin, std::fabs(freeOmega)), freeOmega);
                float slipLeft = slipX - (freeOmega - w.omega_) * r;
                if (slipLeft * slipX <= 0) forceX = 0;  // the drive already turns the slip round
                else {
                    float unclamped = tyre(slipX, w.forwardFriction, 0);
                    // The tyre force slows the car and spins the wheel up, and both reduce the
                    // slip, so r * r / inertia joins the denominator. With r = 0.35 and inertia
                    // 1.225 it adds 0.1.
                    float limit = std::fabs(slipLeft) / (h * (bodyDenominator + r * r / inertia));
                    forceX = std::copysign(std::min(std::fabs(unclamped), limit), unclamped);
                }
            }
            float forceY = tyre(slipY, w.sidewaysFriction, shared * denominator(side));
            Vec3 force = work.up * suspension + fwd * forceX + side * forceY;
            if (car) {
                // The force is only gathered here; Bullet applies it in stepSimulation, so the
                // wheels after this one still read unchanged velocities.
                car->applyForce(bt(force), bt(work.point - carCom));
                car->activate(true);
            }
            // Dynamic ground gets the opposite force at the same point, provided there is a
            // dynamic car to push against.
            if (work.groundMutable && car) {
                work.groundMutable->applyForce(bt(-force), bt(work.point) - work.groundMutable->getCenterOfMassPosition());
                work.groundMutable->activate(true);
            }
            w.grounded_ = true;
            w.compression_ = c;
            w.hit_ = WheelHit{work.point, n, slipX, slipY, suspension, work.groundCollider};
        }
        // Spin: drive and tyre torque, then the brake (locking at zero), then damping.
        w.omega_ += h * (w.motorTorque - forceX * r) / inertia;
        float brake = h * std::max(0.0f, w.brakeTorque) / inertia;
        if (std::fabs(w.omega_) <= brake) w.omega_ = 0;
        else w.omega_ -= std::copysign(brake, w.omega_);
        // The factor lies between 0 and 1, so damping slows the wheel at any step length without
        // turning it the other way.
        w.omega_ *= std::exp(-h * std::max(0.0f, w.wheelDampingRate) / inertia);
        // A grounded wheel has woken the car above already; this also keeps a car awake whose
        // wheel is driven or spinning in the air.
        if (car && (w.motorTorque != 0 || w.omega_ != 0)) car->activate(true);
    }
}

// [SECTION] Contacts

void BulletPhysics::dispatchContacts() {
    // Flattens Bullet's contacts into touches, sorts them by collider pair and merges them with
    // the sorted pairs of the previous step. Events are collected in full before the first is
    // sent, so callbacks cannot disturb the merge.
    touches_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points that are close but still apart; their distance is 0 or
            // more.
            if (pt.getDistance() >= 0) continue;
            Collider* a = colliderOf(m->getBody0(), pt.m_index0);
            Collider* b = colliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || !live(a) || !live(b)) continue;
            // The broadphase passed the pair for the bodies as a whole; each collider answers
            // for its own layer (a cab collider kept out of the level's triggers stays out).
            if (!layersCollide(a->gameObject().layer(), b->gameObject().layer())) continue;
            // The smaller id becomes side a, so a pair has the same key whichever body Bullet
            // lists first.
            bool swapped = a->link().id > b->link().id;
            if (swapped) std::swap(a, b);
            touches_.push_back(Touch{a->link().id, b->link().id, a, b, m, i, j, swapped});
        }
    }
    // Sorting by ids puts the points of a pair side by side and matches the order of pairs_. The
    // last two keys settle ties, so contact points keep Bullet's order.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        if (x.ida != y.ida) return x.ida < y.ida;
        if (x.idb != y.idb) return x.idb < y.idb;
        if (x.manifoldIndex != y.manifoldIndex) return x.manifoldIndex < y.manifoldIndex;
        return x.point < y.point;
    });
    nextPairs_.clear();
    events_.clear();
    contactPoints_.clear();
    auto dynamicBody = [](const Rigidbody* b) { return b && !b->isKinematic(); };
    // Current pairs with the index of their first touch, merged with the previous step's.
    std::size_t old = 0;
    auto key = [](const Pair& p) { return std::pair(p.ida, p.idb); };
    // Passes over old pairs that sort before k; they no longer touch. Only triggers send an Exit.
    // If the old keys are (1,2), (1,5), (3,4) and only (1,5) remains, reaching it ends (1,2), and
    // the final call ends (3,4).
    auto exitOlderThan = [&](std::pair<std::uint64_t, std::uint64_t> k) {
        while (old < pairs_.size() && key(pairs_[old]) < k) {
            if (pairs_[old].trigger) events_.push_back(Event{pairs_[old], TriggerPhase::Exit, false, 0, 0});
            ++old;
        }
    };
    for (std::size_t i = 0; i < touches_.size();) {
        std::size_t j = i;
        while (j < touches_.size() && touches_[j].ida == touches_[i].ida && touches_[j].idb == touches_[i].idb) ++j;
        const Touch& t = touches_[i];
        Pair p{t.a, t.b, t.ida, t.idb, t.a->isTrigger || t.b->isTrigger};
        Rigidbody* ba = t.a->link().owner;
        Rigidbody* bb = t.b->link().owner;
        // A trigger needs a body of either kind on one side, a collision a dynamic one. A pair
        // that fails is not carried over, so it counts as ended if it was known before.
        bool eligible = p.trigger ? (ba || bb) : (dynamicBody(ba) || dynamicBody(bb));
        if (eligible) {
            exitOlderThan(key(p));
            bool existed = old < pairs_.size() && key(pairs_[old]) == key(p);
            if (existed) ++old;
            if (p.trigger) events_.push_back(Event{p, existed ? TriggerPhase::Stay : TriggerPhase::Enter, false, 0, 0});
            else if (!existed) {
                // Collisions are announced once, when the pair first touches, with their points
                // stored as a range in contactPoints_. A touch that lasts stays in nextPairs_ but
                // sends nothing more.
                events_.push_back(Event{p, TriggerPhase::Enter, true, contactPoints_.size(), j - i});
                for (std::size_t k = i; k < j; ++k) {
                    const btManifoldPoint& pt = touches_[k].manifold->getContactPoint(touches_[k].point);
                    // Bullet's normal points from its body 1 toward its body 0; ours, toward side a.
                    Vec3 n = vec(pt.m_normalWorldOnB);
                    ContactPoint cp;
                    cp.point = (vec(pt.getPositionWorldOnA()) + vec(pt.getPositionWorldOnB())) * 0.5f;
                    cp.normal = touches_[k].swapped ? -n : n;
                    contactPoints_.push_back(cp);
                }
            }
            nextPairs_.push_back(p);
        }
        i = j;
    }
    // The largest possible key flushes whatever old pairs remain.
    exitOlderThan({~0ull, ~0ull});
    // Swapped before delivery, so a collider removed inside a callback is dropped from the current
    // list and sends no Exit next step.
    pairs_.swap(nextPairs_);
    dispatching_ = true;
    for (const Event& e : events_) deliver(e);
    dispatching_ = false;
}

// Tells both sides of a pair. Each side has up to two receivers: the collider's object and its
// body's object, when they differ. Liveness is tested before each send, because an earlier
// callback may have disabled either collider.
void BulletPhysics::deliver(const Event& e) {
    Collider* sides[2] = {e.pair.a, e.pair.b};
    auto stillOn = [&] { return live(sides[0]) && live(sides[1]); };
    for (int s = 0; s < 2; ++s) {
        Collider* self = sides[s];
        Collider* other = sides[1 - s];
        GameObject* receivers[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* b = self->link().owner; b && &b->gameObject() != receivers[0]) receivers[1] = &b->gameObject();
        if (!e.collision) {
            ContactInfo info;
            info.other = &other->gameObject();
            info.otherCollider = other;
            info.otherBody = other->link().owner;
            for (GameObject* r : receivers) {
                if (!r || !stillOn()) continue;
                scene_.sendTrigger(e.phase, *r, info);
            }
            continue;
        }
        // One record reused for every collision: its contact list keeps its capacity, so
        // delivering collisions allocates nothing once it has grown.
        CollisionInfo& info = collisionScratch_;
        info.contacts.clear();
        info.other = &other->gameObject();
        info.otherCollider = other;
        info.otherBody = other->link().owner;
        Vec3 vSelf = self->link().owner ? self->link().owner->link().velocityBeforeStep : Vec3(0);
        Vec3 vOther = other->link().owner ? other->link().owner->link().velocityBeforeStep : Vec3(0);
        // The receiver's velocity less the other's, with 0 for a side without a body. At 10
        // against 4 along x, one side gets 6 and the other -6.
        info.relativeVelocity = vSelf - vOther;
        // Normals point toward the receiving side.
        for (std::size_t k = e.first; k < e.first + e.count; ++k) {
            ContactPoint cp = contactPoints_[k];
            // The stored normals point toward side a, so side b gets them reversed.
            if (s == 1) cp.normal = -cp.normal;
            info.contacts.push_back(cp);
        }
        for (GameObject* r : receivers) {
            if (!r || !stillOn()) continue;
            scene_.sendCollision(*r, info);
        }
    }
}

// [SECTION] Rays

namespace {

// Picks the closest acceptable collider in two stages. A collider with its own object is judged
// before the narrow test; a body must wait until the hit names the child, since its colliders can
// differ in layer.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const BulletPhysics* self = nullptr;
    std::uint32_t mask = 0;
    const btCollisionObject* exclude = nullptr;
    Collider* collider = nullptr;

    bool accepts(const Collider* c) const {
        return c && !c->isTrigger && c->link().backend == self && c->gameObject().isLive() &&
               ((mask >> std::clamp(c->gameObject().layer(), 0, 31)) & 1u);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == exclude) return false;
        if (o->getUserIndex() == BulletPhysics::kColliderActor) return accepts(BulletPhysics::colliderOf(o, -1));
        return o->getUserIndex() == BulletPhysics::kBodyActor;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Returning the current closest fraction without recording anything discards the hit and
        // lets the search go on at the same length.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // the ray starts inside
        // For a mesh this is the triangle, for a convex child of a compound the child's index; -1
        // stands for neither.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = BulletPhysics::colliderOf(r.m_collisionObject, child);
        if (!accepts(c)) return m_closestHitFraction;
        if (!c->facesRay(child, vec(m_rayToWorld - m_rayFromWorld))) return m_closestHitFraction;  // a back face
        // Set together with Bullet's own closest hit, so the collider, point and normal belong to
        // the same result.
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool BulletPhysics::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                            const btCollisionObject* exclude) {
    hit = RaycastHit{};
    float len = glm::length(direction);
    // Written as a negation so that a NaN distance is refused too. On failure the caller is left
    // with the cleared hit.
    if (layerMask == 0 || len < 1e-9f || !(maxDistance > 0)) return false;
    if (!inStep_) {
        // Membership changes wait while contacts are being delivered; moved transforms do not.
        if (!dispatching_) reconcile();
        pushTransforms();
    }
    // The direction need not have unit length; normalizing it makes maxDistance a world distance.
    Vec3 dir = direction / len;
    // Keeps the end point finite when the caller passes an infinite distance.
    float reach = std::min(maxDistance, 1e6f);
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    RayFilter cb(from, to);
    cb.self = this;
    cb.mask = layerMask;
    cb.exclude = exclude;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.point = vec(cb.m_hitPointWorld);
    Vec3 n = glm::normalize(vec(cb.m_hitNormalWorld));
    // The normal is turned to face back along the ray.
    hit.normal = glm::dot(n, dir) > 0 ? -n : n;
    // The fraction refers to the shortened reach, not to maxDistance: 0.25 of a reach of 40 is 10.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->link().owner;
    return true;
}

}  // namespace eng
