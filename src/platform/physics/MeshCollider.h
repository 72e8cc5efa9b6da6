// MeshCollider: a triangle mesh, for static level geometry.
//
// The triangles come from `vertices` (object space) and `triangles` (three indices each),
// or, when those are empty, from `mesh`: the primitives "box" (unit cube), "plane" (10 x 10
// facing up) and "quad" (1 x 1 facing -z); other primitives collide as their unit box.
// Triangles are clockwise seen from their front; ray casts skip back faces. On a dynamic
// body the mesh collides as the convex hull of its vertices.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/physics/Collider.h"

namespace eng {

class MeshCollider : public Collider {
    CONVOY_COMPONENT(MeshCollider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    const Mesh* mesh = nullptr;

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody) override;
    bool facesRay(int triangleIndex, Vec3 worldDirection) const override;

private:
    Fresh<std::unique_ptr<btTriangleMesh>> data_;
    Fresh<std::vector<Vec3>> normals_;  // front of each triangle built, shape frame
};

}  // namespace eng
