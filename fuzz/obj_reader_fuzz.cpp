// fuzz-obj-reader: arbitrary bytes as a mesh file.
//
// Each input is read as OBJ text. A file with faults is expected and fine (it must then give a
// reason and no mesh); a mesh that reads must index only its own vertices and hold finite,
// unit-length normals. A crash, a sanitizer report, a leak or a hang is a bug.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto mesh = eng::readObj(text, error);
    if (!mesh) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) std::abort();
    for (auto i : mesh->indices)
        if (i >= mesh->vertices.size()) std::abort();
    for (auto& v : mesh->vertices)
        if (!(std::abs(glm::length(v.normal) - 1) < 1e-3f)) std::abort();
    return 0;
}
