// ObjReader: reads a mesh file in the OBJ text format into MeshData.
//
// Lines understood: "v x y z [r g b]" (a position, with an optional vertex colour), "vn x y z",
// "vt u v", and "f" with two or more corners "v", "v/vt", "v//vn" or "v/vt/vn" (indices from 1,
// or negative from the end of the list so far). A face of n corners is cut into a fan of n - 2
// triangles. Corners without a normal get the area-weighted average of the faces that share
// their position (smooth shading); "o", "g", "s", "usemtl" and "mtllib" are read and ignored,
// so a file draws as one mesh with the renderer's materials. Front faces wind anticlockwise
// (the normal is (b - a) x (c - a)), as the primitives do.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/MeshData.h"

namespace eng {

// Reads `text`; on a fault returns nullptr and sets `error` to "line N: what is wrong" (or "no
// triangles" for a file without faces). The mesh is finished (bounds and tangents).
std::shared_ptr<MeshData> readObj(std::string_view text, std::string& error);

}  // namespace eng
