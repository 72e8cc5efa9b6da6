#include "vehicle/Skidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/WheelSkidmarks.h"

CONVOY_REGISTER(Skidmarks) {
    c.summary("The scene's skid marks in one mesh, on an object at the world origin with a MeshRenderer: it keeps "
              "the latest sections of every wheel's trails in a ring and redraws them when one is added, and gives "
              "every active wheel a WheelSkidmarks once. Put one skidmarks template per scene.");
    c.field("maxMarks", &Skidmarks::maxMarks)
        .meaning("How many sections it keeps; the oldest go first.");
    c.field("markWidth", &Skidmarks::markWidth)
        .meaning("Width of a mark, in metres.");
    c.field("groundOffset", &Skidmarks::groundOffset)
        .meaning("Height of the marks above the ground, in metres.");
    c.field("minDistance", &Skidmarks::minDistance)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("skidmake", &Skidmarks::skidmake)
        .meaning("Whether the scene's wheels have had their WheelSkidmarks (set by itself).");
}

void Skidmarks::onCreated() {
    // A buffer needs one slot at least: the slot of a running number is taken modulo its size.
    skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 1)), markSection{});
    auto* renderer = getComponent<eng::MeshRenderer>();
    // A mesh asset cannot be rebuilt: the marks get a run-time mesh of their own.
    if (renderer && !renderer->runtimeMesh()) renderer->setRuntimeMesh(std::make_shared<eng::MeshData>());
}

void Skidmarks::onStart() {
    // The mesh is in world coordinates.
    if (transform().position() != eng::kVec3Zero) transform().setPosition(eng::kVec3Zero);
    if (transform().rotation() != eng::Quat(1, 0, 0, 0)) transform().setRotation(eng::Quat(1, 0, 0, 0));
}

void Skidmarks::onAfterFrame() {
    hookUpWheels();
    if (updated) rebuildMesh();
}

void Skidmarks::hookUpWheels() {
    if (skidmake) return;
    for (auto* wheel : world().findComponents<eng::WheelCollider>())
        if (wheel->isActiveAndEnabled() && !wheel->getComponent<WheelSkidmarks>())
            wheel->gameObject().addComponent<WheelSkidmarks>();
    skidmake = true;
}

int Skidmarks::AddSkidMark(eng::Vec3 pos, eng::Vec3 normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    if (!(intensity >= 0)) return -1;  // negative (or not a number)

    const int size = static_cast<int>(skidmarks.size());
    // Only a section still in the buffer can be continued (not this slot's old section).
    if (lastIndex != -1 && (lastIndex < 0 || lastIndex >= numMarks || lastIndex <= numMarks - size)) lastIndex = -1;

    markSection& cur = skidmarks[static_cast<std::size_t>(numMarks % size)];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;

    if (lastIndex != -1) {
        markSection& prev = skidmarks[static_cast<std::size_t>(lastIndex % size)];
        eng::Vec3 across = glm::cross(cur.pos - prev.pos, normal);
        float len = glm::length(across);
        // A section on top of the previous one keeps the previous direction.
        eng::Vec3 side = len > 1e-6f ? across / len : eng::Vec3(prev.tangent);
        eng::Vec3 half = side * markWidth * 0.5f;
        cur.posl = cur.pos + half;
        cur.posr = cur.pos - half;
        cur.tangent = eng::Vec4(side, 1);
        // The start of a trail takes its edges from the second section's direction, about its
        // own centre, so that the first quad of a trail has its length.
        if (prev.lastIndex == -1) {
            prev.tangent = cur.tangent;
            prev.posl = prev.pos + half;
            prev.posr = prev.pos - half;
        }
    }

    int added = numMarks;
    ++numMarks;
    updated = true;
    return added;
}

const eng::MeshData* Skidmarks::mesh() const {
    auto* renderer = getComponent<eng::MeshRenderer>();
    return renderer ? renderer->runtimeMesh() : nullptr;
}

void Skidmarks::rebuildMesh() {
    updated = false;
    auto* renderer = getComponent<eng::MeshRenderer>();
    eng::MeshData* m = renderer ? renderer->runtimeMesh() : nullptr;
    if (!m) return;
    const int size = static_cast<int>(skidmarks.size());
    const int limit = std::min(numMarks, size);
    auto counts = [&](const markSection& s) { return s.lastIndex != -1 && s.lastIndex > numMarks - size; };
    std::size_t segments = 0;
    for (int j = 0; j < limit; ++j)
        if (counts(skidmarks[static_cast<std::size_t>(j)])) ++segments;
    // Resizing within the capacity of earlier rebuilds allocates nothing.
    m->vertices.resize(segments * 4);
    m->indices.resize(segments * 6);

    const eng::Vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    eng::Vertex* v = m->vertices.data();
    std::uint32_t* tri = m->indices.data();
    std::uint32_t base = 0;
    for (int j = 0; j < limit; ++j) {
        const markSection& cur = skidmarks[static_cast<std::size_t>(j)];
        if (!counts(cur)) continue;
        const markSection& prev = skidmarks[static_cast<std::size_t>(cur.lastIndex % size)];
        v[0].position = prev.posl;
        v[1].position = prev.posr;
        v[2].position = cur.posl;
        v[3].position = cur.posr;
        for (int i = 0; i < 4; ++i) {
            const markSection& end = i < 2 ? prev : cur;
            v[i].normal = end.normal;
            v[i].tangent = end.tangent;
            v[i].color = eng::Vec4(0, 0, 0, end.intensity);
            v[i].uv = uv[i];
        }
        v += 4;
        const std::uint32_t quad[6] = {0, 2, 1, 2, 3, 1};
        for (int k = 0; k < 6; ++k) tri[k] = base + quad[k];
        tri += 6;
        base += 4;
    }
    m->updateBounds();
}
