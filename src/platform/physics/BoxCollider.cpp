/*
 * Describes a box to Bullet and answers closest-point queries by clamping in the box's own axes.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

CONVOY_REGISTER(BoxCollider) {
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("center", &BoxCollider::center);
    c.field("size", &BoxCollider::size).atLeast(0);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale, bool) {
    // Bullet takes half extents: a size of 2 at scale 3 gives 3.
    Vec3 h = glm::abs(size) * scale * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
}

Vec3 BoxCollider::closestPoint(Vec3 worldPoint, bool& inside) const {
    Vec3 h = glm::abs(size) * detail::absScale(*this) * 0.5f;
    Vec3 p = detail::toShapeFrame(*this, worldPoint);
    inside = std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
    // A point inside the box is its own closest point, as the clamp leaves it alone.
    Vec3 q = glm::clamp(p, -h, h);
    return detail::fromShapeFrame(*this, q);
}

}  // namespace eng
