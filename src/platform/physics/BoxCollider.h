// BoxCollider: a box of `size` around `center` (object space, scaled with the object).
#pragma once

#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    CONVOY_COMPONENT(BoxCollider)
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    Vec3 closestPoint(Vec3 worldPoint, bool& inside) const override;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody) override;
    Vec3 shapeOffset() const override { return center; }
};

}  // namespace eng
