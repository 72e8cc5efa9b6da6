#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace eng {

CONVOY_REGISTER(MeshRenderer) {
    c.field("mesh", &MeshRenderer::mesh);
    c.field("materials", &MeshRenderer::materials);
}

namespace {
int gInstances = 0;
}

MeshRenderer::MeshRenderer() { ++gInstances; }
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o), mesh(o.mesh), materials(o.materials),
      runtime_(o.runtime_ ? std::make_shared<MeshData>(*o.runtime_) : nullptr) {
    ++gInstances;
}
MeshRenderer::~MeshRenderer() { --gInstances; }
int MeshRenderer::instances() { return gInstances; }

const MeshData* MeshRenderer::meshData() const {
    if (runtime_) return runtime_.get();
    if (!mesh) return nullptr;
    if (mesh->data) return mesh->data.get();
    return mesh->primitive.empty() ? nullptr : primitiveMesh(mesh->primitive);
}

void MeshRenderer::onDisabled() {
    // An object that stops being live leaves the view without a callback; a renderer merely
    // switched off is reported invisible by the next render.
    if (!gameObject().isLive()) visible_ = false;
}

}  // namespace eng
