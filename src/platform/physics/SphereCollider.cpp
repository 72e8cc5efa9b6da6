/*
 * Describes one sphere in two ways that have to agree: as a Bullet shape and as a closest-point
 * query. Both multiply the radius by the scale's largest axis, so a radius of 0.5 under scale (1,
 * 3, 2) becomes 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

namespace eng {

CONVOY_REGISTER(SphereCollider) {
    c.summary("A sphere-shaped collider of `radius` around `center`, for balls, rocks and round pickups; the radius "
              "grows with the largest axis of the object's scale. It belongs to the nearest Rigidbody on its object "
              "or above it.");
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("center", &SphereCollider::center)
        .meaning("Middle of the sphere, in the object's own space.");
    c.field("radius", &SphereCollider::radius).atLeast(0)
        .meaning("Radius in metres, before the object's scale.");
}

namespace {
float maxOf(Vec3 s) { return std::max(s.x, std::max(s.y, s.z)); }
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale, bool) {
    // The floor keeps the shape from vanishing at zero radius or scale.
    return std::make_unique<btSphereShape>(std::max(1e-4f, radius * maxOf(scale)));
}

Vec3 SphereCollider::closestPoint(Vec3 worldPoint, bool& inside) const {
    float r = radius * maxOf(detail::absScale(*this));
    Vec3 c = detail::fromShapeFrame(*this, {0, 0, 0});
    Vec3 d = worldPoint - c;
    float len = glm::length(d);
    // A point inside is its own closest point; past this test len exceeds r, so the division has
    // no zero divisor.
    inside = len <= r;
    if (inside) return worldPoint;
    return c + d * (r / len);
}

}  // namespace eng
