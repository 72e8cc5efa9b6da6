// SphereCollider: a sphere of `radius` around `center`; the radius scales with the largest
// axis of the object's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    CONVOY_COMPONENT(SphereCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    Vec3 closestPoint(Vec3 worldPoint, bool& inside) const override;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody) override;
    Vec3 shapeOffset() const override { return center; }
};

}  // namespace eng
