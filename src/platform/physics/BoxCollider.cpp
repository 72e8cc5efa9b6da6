/*
 * Registers the box's editable fields, builds its Bullet shape and finds the point of the box
 * closest to a world position. Both calculations take half extents from the absolute size, so a
 * negative size acts like a positive one.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

CONVOY_REGISTER(BoxCollider) {
    c.summary("A box-shaped collider: a solid box for bodies and wheels to meet, or with isTrigger a box that "
              "reports who enters it. Its box is `size` around `center` in the object's space and grows with the "
              "object's scale; it belongs to the nearest Rigidbody on its object or above it, and without one it "
              "stands still.");
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("center", &BoxCollider::center)
        .meaning("Middle of the box, in the object's own space (before its scale).");
    c.field("size", &BoxCollider::size).atLeast(0)
        .meaning("Width, height and length of the box along the object's x, y and z, before the object's scale.");
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale, bool) {
    // Bullet wants half extents: size (2, 1, 4) at scale 1 gives (1, 0.5, 2). The center is left
    // to shapeOffset().
    Vec3 h = glm::abs(size) * scale * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
}

Vec3 BoxCollider::closestPoint(Vec3 worldPoint, bool& inside) const {
    Vec3 h = glm::abs(size) * detail::absScale(*this) * 0.5f;
    Vec3 p = detail::toShapeFrame(*this, worldPoint);
    inside = std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
    // A point inside or on a face is returned unchanged; with h (1, 1, 1), p (3, 0, 0) becomes (1,
    // 0, 0).
    Vec3 q = glm::clamp(p, -h, h);
    return detail::fromShapeFrame(*this, q);
}

}  // namespace eng
