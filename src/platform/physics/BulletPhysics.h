// BulletPhysics: the physics backend of a World, on Bullet's rigid bodies, collision
// detection and ray tests, with our own wheels.
//
// [SECTION] Membership   colliders, bodies and wheels register while enabled; the Bullet world
//                        is brought in line with them (and with liveness) before each step or ray
// [SECTION] Transforms   script-moved transforms (Transform::version) are pushed before every
//                        step and ray; dynamic bodies' poses are pulled after the step
// [SECTION] Step         wheels, one exact Bullet step of h, pull, contact dispatch
// [SECTION] Contacts     pairs of colliders with a contact distance below 0, sorted by stable
//                        ids: enter / stay / exit, to each collider's object and its body's object
// [SECTION] Rays         closest hit among live non-trigger colliders in a layer mask
//
// The first physics component enabled in a world without a backend creates one
// (BulletPhysics::of), so neither programs nor tests wire it up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class Rigidbody;
class WheelCollider;

class BulletPhysics : public PhysicsBackend {
public:
    // btCollisionObject::getUserIndex() of a body's object and of a collider's own object.
    static constexpr int kBodyActor = 1;
    static constexpr int kColliderActor = 2;

    explicit BulletPhysics(World& world);
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // The world's Bullet backend, created when the world has no backend; nullptr when the
    // world runs another one.
    static BulletPhysics* of(World& world);

    void step(double h) override;
    void objectLeft(GameObject& o) override;
    void objectRemoved(GameObject& o) override;
    void teleport(GameObject& o) override;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    // Whether colliders on the two layers meet (all pairs do until told otherwise).
    bool layersCollide(int a, int b) const;
    void setLayerCollision(int a, int b, bool collide);

    // The nearest hit within maxDistance among live, non-trigger colliders whose layer bit is
    // in the mask, skipping `exclude` (a body's or collider's Bullet object).
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                 const btCollisionObject* exclude = nullptr);

    // Membership (components call these from their enable and disable moments).
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    void add(WheelCollider& w);
    void remove(WheelCollider& w);
    void markDirty() { dirty_ = true; }
    // Brings the Bullet world in line with the scene: membership, then moved transforms.
    void sync();
    // Puts a body at its object's pose at once (velocities kept).
    void pushBody(Rigidbody& b);

    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    // The collider of a collision object (for a body, its compound child `child`).
    static Collider* colliderOf(const btCollisionObject* o, int child);
    // The body a collision object belongs to, if any.
    static Rigidbody* ownerOf(const btCollisionObject* o);
    static int layerOf(const btCollisionObject* o);
    // One bit per layer that the object's colliders sit on.
    static std::uint32_t layerBitsOf(const btCollisionObject* o);
    bool anyLayersCollide(std::uint32_t a, std::uint32_t b) const;

private:
    struct Pair {
        Collider* a;
        Collider* b;
        std::uint64_t ida, idb;
        bool trigger;
    };
    struct Touch {
        std::uint64_t ida, idb;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;
        int manifoldIndex, point;
        bool swapped;  // Bullet's body 0 is our b
    };
    struct Event {
        Pair pair;
        TriggerPhase phase;
        bool collision;
        std::size_t first, count;  // contact points of a collision enter
    };
    struct WheelWork {
        WheelCollider* wheel;
        Rigidbody* body;
        const btRigidBody* groundBody;  // dynamic ground, else nullptr
        btRigidBody* groundMutable;
        Collider* groundCollider;
        Vec3 mount, up, point, normal;
        float distance;
        bool grounded;
    };
    struct Filter : btOverlapFilterCallback {
        const BulletPhysics* self = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    void reconcile();
    void pushTransforms();
    void pull();
    void stepWheels(double h);
    void dispatchContacts();
    void deliver(const Event& e);
    bool live(const Collider* c) const;
    void detach(Collider& c);
    Rigidbody* findOwner(Collider& c) const;
    void dropPairs(const Collider* c);
    void removeBodyFromWorld(Rigidbody& b);

    World& scene_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<std::uint32_t, 32> layerMask_;
    bool dirty_ = true;
    std::uint64_t nextId_ = 0;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Touch> touches_;
    std::vector<Event> events_;
    std::vector<ContactPoint> contactPoints_;  // of this step's collision enters
    CollisionInfo collisionScratch_;             // the record handed to collision callbacks
    std::vector<WheelWork> wheelWork_;
    bool dispatching_ = false;
    bool inStep_ = false;

    Filter filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace eng
