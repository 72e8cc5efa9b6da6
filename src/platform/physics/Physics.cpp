/*
 * Forwards each call to the BulletPhysics of the given world. In a world without one, setters do
 * nothing and queries answer with defaults: no hit, standard gravity, and layers that collide.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/BulletPhysics.h"

namespace eng {

bool Physics::raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    // Cleared first, so a miss never leaves the data of an earlier cast.
    hit = RaycastHit{};
    BulletPhysics* p = BulletPhysics::of(world);
    // The cast turns a mask of -1 into all 32 bits set.
    return p && p->raycast(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), hit);
}

void Physics::setGravity(World& world, Vec3 g) {
    if (BulletPhysics* p = BulletPhysics::of(world)) p->setGravity(g);
}

Vec3 Physics::gravity(World& world) {
    BulletPhysics* p = BulletPhysics::of(world);
    return p ? p->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::ignoreLayerCollision(World& world, int a, int b, bool ignore) {
    if (BulletPhysics* p = BulletPhysics::of(world)) p->setLayerCollision(a, b, !ignore);
}

bool Physics::layersCollide(World& world, int a, int b) {
    BulletPhysics* p = BulletPhysics::of(world);
    return !p || p->layersCollide(a, b);
}

}  // namespace eng
