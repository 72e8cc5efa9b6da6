/*
 * Builds the ground either as an endless plane or as a height field. columns() makes that choice
 * for the shape, its offset and the closest-point query alike, so the three agree on which ground
 * is in use.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/Log.h"

namespace eng {

CONVOY_REGISTER(TerrainCollider) {
    c.summary("The ground: without heights, an endless flat plane through the object's origin facing its up; with "
              "`heights`, a height field of size.x by size.z metres from the object's origin, size.y metres high at "
              "its tallest. Wheels and bodies stand on it.");
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("heights", &TerrainCollider::heights)
        .meaning("n × n heights from 0 to 1 (n² numbers), rows along z and columns along x; empty for a flat endless "
                 "plane.");
    c.field("size", &TerrainCollider::size)
        .meaning("Width (x), greatest height (y) and length (z) of the height field, in metres.");
}

// Returns the side of the square grid, or 0 when the count is no square of at least 2: 9 heights
// give 3, while 10 round to 3, fail the check and give 0.
int TerrainCollider::columns() const {
    int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(heights.size()))));
    return n >= 2 && static_cast<std::size_t>(n * n) == heights.size() ? n : 0;
}

// Bullet centres a height field on the middle of its bounds, so this shift puts its corner at the
// object's origin. Heights from 0.2 to 0.6 with size.y 10 lift it by 4.
Vec3 TerrainCollider::shapeOffset() const {
    if (!columns()) return {0, 0, 0};
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    return {size.x * 0.5f, (*lo + *hi) * 0.5f * size.y, size.z * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(Vec3, bool) {
    int n = columns();
    if (!n) {
        if (!heights.empty())
            Log::warning(gameObject().path() + ": TerrainCollider: heights must be n x n (n >= 2); using a plane");
        return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    // Bullet keeps a pointer to these samples instead of copying them, so they live in a member
    // that outlasts this call.
    auto& s = *samples_;
    s.resize(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) s[i] = heights[i] * size.y;
    auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, s.data(), 1.0f, *lo, *hi, 1, PHY_FLOAT, false);
    // n samples span n - 1 cells: 5 across 100 m lie 25 m apart. Height stays at 1 because the
    // samples are already in metres.
    shape->setLocalScaling(btVector3(size.x / (n - 1), 1, size.z / (n - 1)));
    return shape;
}

Vec3 TerrainCollider::closestPoint(Vec3 worldPoint, bool& inside) const {
    if (columns()) return Collider::closestPoint(worldPoint, inside);
    Vec3 p = detail::toShapeFrame(*this, worldPoint);
    // Everything at or below the plane is inside; even then the result is the point's projection
    // onto the surface.
    inside = p.y <= 0;
    return detail::fromShapeFrame(*this, {p.x, 0, p.z});
}

}  // namespace eng
