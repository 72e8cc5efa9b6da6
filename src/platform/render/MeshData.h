// MeshData: vertices and triangles that the renderer draws, and the procedural primitives.
//
// A vertex has a position, normal, tangent (xyz, w = handedness), uv and colour (with alpha).
// Primitives are built once and shared, in engine coordinates (x right, y up, z forward):
//   box       unit cube centred on the origin
//   sphere    radius 0.5
//   cylinder  radius 0.5, from y = -1 to 1, with caps
//   capsule   radius 0.5, from y = -1 to 1 (hemispheres centred at y = +-0.5)
//   plane     10 x 10 in x-z, facing up
//   quad      1 x 1 in x-y, facing -z (towards a camera that looks along +z)
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec4 tangent{1, 0, 0, 1};
    Vec2 uv{0, 0};
    Vec4 color{1, 1, 1, 1};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    // Unique for every state of the contents (taken afresh by finish and updateBounds), so a
    // GPU copy notices a mesh rebuilt at run time, also one that reuses a freed mesh's address.
    std::uint64_t revision = 0;

    // Recomputes the bounds and the tangents (from the uvs); the contents changed.
    void finish();
    // Recomputes the bounds only, keeping the tangents as given; the contents changed.
    // Allocates nothing.
    void updateBounds();
};

// The shared mesh of a primitive ("box", "sphere", ...), or nullptr for an unknown name.
const MeshData* primitiveMesh(std::string_view name);

}  // namespace eng
