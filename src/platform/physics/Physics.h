// Physics: queries and world settings for game code.
//
//   Physics::raycast(world, origin, direction, maxDistance, layerMask, hit)
//       the nearest live, non-trigger collider on a layer in the mask (bit n for layer n);
//       mask 0 hits nothing, and a collider that contains the origin is not hit
//   Physics::setGravity / gravity
//   Physics::ignoreLayerCollision(world, a, b) / layersCollide(world, a, b)
#pragma once

#include <limits>

#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

struct Physics {
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit);
    static bool raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers) {
        return raycast(world, origin, direction, maxDistance, layerMask, hit);
    }
    static void setGravity(World& world, Vec3 g);
    static Vec3 gravity(World& world);
    // Colliders on layers a and b stop (ignore) or start meeting again.
    static void ignoreLayerCollision(World& world, int a, int b, bool ignore = true);
    static bool layersCollide(World& world, int a, int b);
};

}  // namespace eng
