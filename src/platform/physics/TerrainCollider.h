// TerrainCollider: the ground. Without heights it is an endless plane through the object's
// origin, facing the object's up. With `heights` (n x n samples from 0 to 1, rows along z,
// columns along x) it is a height field from the object's origin over size.x by size.z
// metres, size.y metres high.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

class TerrainCollider : public Collider {
    CONVOY_COMPONENT(TerrainCollider)
public:
    std::vector<float> heights;
    Vec3 size{100, 10, 100};

    Vec3 closestPoint(Vec3 worldPoint, bool& inside) const override;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody) override;
    Vec3 shapeOffset() const override;

private:
    int columns() const;
    Fresh<std::vector<float>> samples_;
};

}  // namespace eng
