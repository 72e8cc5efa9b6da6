#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

CONVOY_REGISTER(MeshCollider) {
    c.summary("A collider of triangles, for level geometry that a box cannot fit (ramps, walls of a course). The "
              "triangles come from `vertices` and `triangles`, or from a primitive `mesh` when those are empty; on "
              "a moving body it collides as the convex hull of its points.");
    c.base<Collider>();
    detail::registerColliderFields(c);
    c.field("vertices", &MeshCollider::vertices)
        .meaning("Corner points in the object's space.");
    c.field("triangles", &MeshCollider::triangles)
        .meaning("Three indices into vertices per triangle, clockwise seen from the side that collides.");
    c.field("mesh", &MeshCollider::mesh)
        .meaning("Used when vertices are empty: \"primitive:box\" (the unit cube), \"primitive:plane\" (10 by 10, facing "
                 "up) or \"primitive:quad\" (1 by 1, facing -z); other meshes collide as their unit box.");
}

namespace {

// Two clockwise triangles of a rectangle with outward normal u x v, centred at c.
void addQuad(std::vector<Vec3>& vs, std::vector<int>& ts, Vec3 c, Vec3 u, Vec3 v) {
    int b = static_cast<int>(vs.size());
    vs.push_back(c - u - v);
    vs.push_back(c + u - v);
    vs.push_back(c + u + v);
    vs.push_back(c - u + v);
    for (int i : {0, 1, 2, 0, 2, 3}) ts.push_back(b + i);
}

void primitiveTriangles(const std::string& name, std::vector<Vec3>& vs, std::vector<int>& ts) {
    const Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    if (name == "plane") {
        // The base vectors are half a unit long, so times 10 they are half extents of 5 and the
        // sides are 10. z x x points to +y, which makes the plane face up.
        addQuad(vs, ts, {0, 0, 0}, z * 10.0f, x * 10.0f);
    } else if (name == "quad") {
        addQuad(vs, ts, {0, 0, 0}, y, x);
    } else {
        addQuad(vs, ts, x, y, z);
        addQuad(vs, ts, -x, z, y);
        addQuad(vs, ts, y, z, x);
        addQuad(vs, ts, -y, x, z);
        addQuad(vs, ts, z, x, y);
        addQuad(vs, ts, -z, y, x);
    }
}

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale, bool forBody) {
    std::vector<Vec3> vs = vertices;
    std::vector<int> ts = triangles;
    if (vs.empty() && mesh) primitiveTriangles(mesh->primitive, vs, ts);
    if (vs.empty()) return nullptr;
    if (forBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 v : vs) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        // addPoint was told not to refresh the bounds for each point, so they must be computed
        // here once.
        hull->recalcLocalAabb();
        return hull;
    }
    auto tm = std::make_unique<btTriangleMesh>();
    normals_->clear();
    int n = static_cast<int>(vs.size());
    // Indices left over after the last full triple are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < ts.size(); i += 3) {
        int a = ts[i], b = ts[i + 1], c = ts[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            Log::warning(gameObject().path() + ": MeshCollider: triangle index out of range, triangle skipped");
            continue;
        }
        auto bt = [&](int k) { return btVector3(vs[k].x * scale.x, vs[k].y * scale.y, vs[k].z * scale.z); };
        // Add to tm and normals_ together or not at all. If the second of three triangles is
        // skipped, the third gets index 1 in both.
        tm->addTriangle(bt(a), bt(b), bt(c));
        normals_->push_back(detail::vec((bt(b) - bt(a)).cross(bt(c) - bt(a))));
    }
    // Bullet cannot build its tree over an empty mesh, so the result is no shape.
    if (tm->getNumTriangles() == 0) return nullptr;
    // The shape only points at the triangle mesh, so data_ has to keep it alive for as long as the
    // shape is used. The next static build replaces data_, after which the earlier shape must not
    // be touched.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
    *data_ = std::move(tm);
    return shape;
}

bool MeshCollider::facesRay(int triangleIndex, Vec3 worldDirection) const {
    // An index without a stored normal counts as facing, so such a hit is kept.
    if (triangleIndex < 0 || triangleIndex >= static_cast<int>(normals_->size())) return true;
    // Scale is already in the stored normals, so only the rotation is applied. They are not unit
    // length, which is fine because only the sign counts: an upward normal against a downward ray
    // gives a negative dot product and faces it.
    Vec3 n = transform().rotation() * (*normals_)[triangleIndex];
    return glm::dot(n, worldDirection) <= 0;
}

}  // namespace eng
