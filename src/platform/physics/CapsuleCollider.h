// CapsuleCollider: a capsule of `radius` and total `height` (caps included) around `center`,
// its axis along x, y or z of the object (`direction` 0, 1 or 2).
#pragma once

#include "platform/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
    CONVOY_COMPONENT(CapsuleCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    Vec3 closestPoint(Vec3 worldPoint, bool& inside) const override;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody) override;
    Vec3 shapeOffset() const override { return center; }

private:
    // Scaled radius and half length of the straight part.
    void dimensions(Vec3 scale, float& r, float& halfLine) const;
};

}  // namespace eng
