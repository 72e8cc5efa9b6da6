/*
 * Generates primitive meshes and computes bounds, tangents and a revision number for a mesh.
 * primitiveMesh() builds a shape by name from the quad, revolution and cap helpers, runs finish()
 * on it and caches the result. The makers set no tangents or bounds themselves, so finish() must
 * come after them.
 */
#include "platform/render/MeshData.h"

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace eng {

namespace {
// Each updateBounds() call takes a fresh number, starting at 1, so two calls never share one, even
// on different meshes.
std::atomic<std::uint64_t> gRevisions{0};
}

// Call this again after changing vertices, or the bounds and revision go stale. The revision also
// moves on for an empty mesh, whose bounds become zero.
void MeshData::updateBounds() {
    revision = ++gRevisions;
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// Adds each triangle's tangent and bitangent to its three vertices, then turns the sums into one
// unit tangent per vertex. Unit normals, uvs and indices must be in place first.
void MeshData::finish() {
    updateBounds();
    if (vertices.empty()) return;
    std::vector<Vec3> tan(vertices.size(), Vec3(0)), bit(vertices.size(), Vec3(0));
    // Writing i + 2 < size ignores an incomplete last triangle and avoids the unsigned wrap that
    // size - 2 would give on an empty list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        Vec3 e1 = vertices[b].position - vertices[a].position, e2 = vertices[c].position - vertices[a].position;
        Vec2 d1 = vertices[b].uv - vertices[a].uv, d2 = vertices[c].uv - vertices[a].uv;
        float det = d1.x * d2.y - d2.x * d1.y;
        // det is twice the signed uv area. A triangle whose uvs collapse to a line or point has no
        // tangent direction and would divide by zero.
        if (std::abs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        Vec3 t = (e1 * d2.y - e2 * d1.y) * r, bt = (e2 * d1.x - e1 * d2.x) * r;
        for (auto k : {a, b, c}) tan[k] += t, bit[k] += bt;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vec3 n = vertices[i].normal, t = tan[i];
        // Removes the part along the normal, leaving the tangent perpendicular to it.
        t = t - n * glm::dot(n, t);
        if (glm::dot(t, t) < 1e-12f) {
            // Without a usable tangent, one perpendicular to the normal will do. The axis changes
            // to y when the normal is close to x, because crossing parallel vectors gives zero.
            t = std::abs(n.x) < 0.9f ? glm::cross(Vec3(1, 0, 0), n) : glm::cross(Vec3(0, 1, 0), n);
        }
        t = glm::normalize(t);
        // w is -1 where the uvs are mirrored, so the bitangent can be rebuilt as cross(n, t) * w.
        float w = glm::dot(glm::cross(n, t), bit[i]) < 0 ? -1.0f : 1.0f;
        vertices[i].tangent = Vec4(t, w);
    }
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Each quad gets four vertices of its own, so faces that meet at an edge keep separate normals and
// uvs. base lets quads be appended to a mesh that already has vertices.
void addQuad(MeshData& m, Vec3 o, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vec3 ps[4] = {o, o + u, o + u + v, o + v};
    for (int i = 0; i < 4; ++i) {
        Vertex vx;
        vx.position = ps[i];
        vx.normal = n;
        vx.uv = uvs[i];
        m.vertices.push_back(vx);
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
}

MeshData makeBox() {
    MeshData m;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            // Swapping keeps cross(u, v) equal to n on the negative faces too.
            if (s < 0) std::swap(u, v);
            // The +x face starts at (0.5, -0.5, -0.5) and spans one unit along y and z.
            addQuad(m, n * 0.5f - u * 0.5f - v * 0.5f, u, v, n);
        }
    return m;
}

// A surface of revolution about y: profile points (radius, y, normal in the r-y plane).
struct ProfilePoint {
    float r, y;
    Vec2 n;
    float v;
};

// Sweeps the profile around y. A row's first and last vertices share a position but have u 0 and
// 1; with a single shared vertex, the last segment would run the texture backwards.
void addRevolution(MeshData& m, const std::vector<ProfilePoint>& prof, int segments) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (auto& p : prof)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            Vertex vx;
            vx.position = Vec3(p.r * c, p.y, p.r * sn);
            // The tiny offset avoids normalizing a zero vector.
            vx.normal = glm::normalize(Vec3(p.n.x * c, p.n.y, p.n.x * sn) + Vec3(1e-9f));
            vx.uv = Vec2(float(s) / segments, p.v);
            m.vertices.push_back(vx);
        }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < prof.size(); ++i)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 24 segments a row holds 25 vertices, so from base 0 the first cell uses 0 and 1
            // on its own row and 25 and 26 on the next.
            std::uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            for (auto k : {a, c, b, b, c, d}) m.indices.push_back(k);
        }
}

// Builds a fan with its own rim vertices, so the flat normal does not mix with that of the side.
void addCap(MeshData& m, float y, float r, float ny, int segments) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vertex centre;
    centre.position = Vec3(0, y, 0);
    centre.normal = Vec3(0, ny, 0);
    centre.uv = Vec2(0.5f, 0.5f);
    m.vertices.push_back(centre);
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        Vertex vx;
        vx.position = Vec3(r * std::cos(a), y, r * std::sin(a));
        vx.normal = centre.normal;
        vx.uv = Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        m.vertices.push_back(vx);
    }
    // Index 0 is the centre and the rim starts at 1. The largest index, segments + 1, is the
    // repeated closing vertex.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        for (auto k : {0u, s + 1, s + 2}) m.indices.push_back(base + k);
}

// Returns rings + 1 points of a quarter circle of radius 0.5, always from low to high y, so a
// lower half can be followed directly by an upper one.
std::vector<ProfilePoint> hemisphere(float centreY, bool top, int rings, float vFrom, float vTo) {
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        float t = float(i) / rings;
        // from the pole (bottom) to the equator, or from the equator to the pole (top)
        float phi = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
        float r = 0.5f * std::cos(phi), y = 0.5f * std::sin(phi);
        p.push_back({r, centreY + y, Vec2(std::cos(phi), std::sin(phi)), vFrom + (vTo - vFrom) * t});
    }
    return p;
}

MeshData makeSphere() {
    MeshData m;
    auto lower = hemisphere(0, false, 8, 0, 0.5f), upper = hemisphere(0, true, 8, 0.5f, 1);
    // Both halves contain the equator, so the upper one drops its first point: 9 + 8 points make
    // 17 rows.
    lower.insert(lower.end(), upper.begin() + 1, upper.end());
    addRevolution(m, lower, 24);
    return m;
}

MeshData makeCylinder() {
    MeshData m;
    addRevolution(m, {{0.5f, -1, Vec2(1, 0), 0}, {0.5f, 1, Vec2(1, 0), 1}}, 24);
    addCap(m, 1, 0.5f, 1, 24);
    addCap(m, -1, 0.5f, -1, 24);
    return m;
}

MeshData makeCapsule() {
    MeshData m;
    auto lower = hemisphere(-0.5f, false, 6, 0, 0.25f), upper = hemisphere(0.5f, true, 6, 0.75f, 1);
    // Here both equators stay, because they lie apart at y = -0.5 and 0.5. The strip joining them
    // is the straight side, with v from 0.25 to 0.75.
    lower.insert(lower.end(), upper.begin(), upper.end());
    addRevolution(m, lower, 24);
    return m;
}

MeshData makePlane() {
    MeshData m;
    const int n = 10;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) addQuad(m, Vec3(-5 + i, 0, -5 + j), Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));
    // addQuad() gives each quad the full uv range; this spreads one range over the whole plane, so
    // x = -5 maps to 0 and x = 5 to 1.
    for (auto& v : m.vertices) v.uv = Vec2((v.position.x + 5) / 10, (v.position.z + 5) / 10);
    return m;
}

MeshData makeQuad() {
    MeshData m;
    addQuad(m, Vec3(-0.5f, -0.5f, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1));
    return m;
}

}  // namespace

const MeshData* primitiveMesh(std::string_view name) {
    // Entries are never removed, so returned pointers stay valid until the program ends.
    // std::less<> allows lookup by string_view without building a string. The map has no lock, so
    // calls must not overlap.
    static std::map<std::string, std::unique_ptr<MeshData>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    MeshData m;
    if (name == "box") m = makeBox();
    else if (name == "sphere") m = makeSphere();
    else if (name == "cylinder") m = makeCylinder();
    else if (name == "capsule") m = makeCapsule();
    else if (name == "plane") m = makePlane();
    else if (name == "quad") m = makeQuad();
    else return nullptr;
    // Must happen before caching, since callers receive a const pointer.
    m.finish();
    auto p = std::make_unique<MeshData>(std::move(m));
    const MeshData* raw = p.get();
    cache.emplace(std::string(name), std::move(p));
    return raw;
}

}  // namespace eng
