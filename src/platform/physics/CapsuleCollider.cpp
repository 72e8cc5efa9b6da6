#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace eng {

CONVOY_REGISTER(CapsuleCollider) {
    c.summary("A capsule-shaped collider (a cylinder with round ends), for people and poles: `radius` and total "
              "`height` around `center`, its axis along the object's x, y or z. It belongs to the nearest Rigidbody "
              "on its object or above it.");
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("center", &CapsuleCollider::center)
        .meaning("Middle of the capsule, in the object's own space.");
    c.field("radius", &CapsuleCollider::radius).atLeast(0)
        .meaning("Radius of the capsule and of its round ends, in metres before scale.");
    c.field("height", &CapsuleCollider::height).atLeast(0)
        .meaning("Whole length of the capsule, ends included, in metres before scale.");
    c.field("direction", &CapsuleCollider::direction)
        .meaning("The axis the capsule lies along: 0 is x, 1 is y (upright), 2 is z.");
}

void CapsuleCollider::dimensions(Vec3 scale, float& r, float& halfLine) const {
    int axis = std::clamp(direction, 0, 2);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    // The larger of the two cross-axis scales wins, as the section must stay round; the floor
    // keeps r above zero.
    r = std::max(1e-4f, radius * across);
    // Bullet's capsule height leaves out the caps, hence the minus r: radius 0.5, height 2 at
    // scale 1 give halfLine 0.5. A height under the diameter gives 0, a sphere.
    halfLine = std::max(0.0f, height * scale[axis] * 0.5f - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale, bool) {
    float r, half;
    dimensions(scale, r, half);
    switch (std::clamp(direction, 0, 2)) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, 2 * half);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        default: return std::make_unique<btCapsuleShape>(r, 2 * half);
    }
}

Vec3 CapsuleCollider::closestPoint(Vec3 worldPoint, bool& inside) const {
    float r, half;
    dimensions(detail::absScale(*this), r, half);
    int axis = std::clamp(direction, 0, 2);
    Vec3 p = detail::toShapeFrame(*this, worldPoint);
    Vec3 onLine{0, 0, 0};
    onLine[axis] = std::clamp(p[axis], -half, half);
    Vec3 d = p - onLine;
    float len = glm::length(d);
    inside = len <= r;
    if (inside) return worldPoint;
    // Here len exceeds r, which is positive, so the division never meets zero.
    return detail::fromShapeFrame(*this, onLine + d * (r / len));
}

}  // namespace eng
