/*
 * Registers the renderer's fields, counts the renderers in existence and decides which vertices a
 * renderer draws. A mesh built at run time belongs to its renderer and takes precedence over the
 * mesh asset.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace eng {

CONVOY_REGISTER(MeshRenderer) {
    c.summary("Draws a mesh at its object's position, rotation and scale, coloured by its materials. While it is "
              "enabled and inside the drawing camera's view it is visible: the components of its object get their "
              "visible moment when that starts and invisible when it ends.");
    c.field("mesh", &MeshRenderer::mesh)
        .meaning("The shape: \"primitive:box\", \"sphere\", \"cylinder\", \"capsule\", \"plane\" or \"quad\", or a mesh file "
                 "(\"meshes/tyre.obj\").");
    c.field("materials", &MeshRenderer::materials)
        .meaning("Materials of the mesh (\"materials/truck.json\"): colour, picture and its tiling; the first is used "
                 "for the whole mesh, and none draws white.");
}

namespace {
int gInstances = 0;
}

MeshRenderer::MeshRenderer() { ++gInstances; }
// The run-time mesh is copied in full, so changing one renderer's geometry leaves the other's
// alone. Visibility is not copied: the new renderer starts out as not visible.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o), mesh(o.mesh), materials(o.materials),
      runtime_(o.runtime_ ? std::make_shared<MeshData>(*o.runtime_) : nullptr) {
    ++gInstances;
}
MeshRenderer::~MeshRenderer() { --gInstances; }
int MeshRenderer::instances() { return gInstances; }

// Looks in order at the run-time mesh, the asset's loaded data, then the primitive the asset
// names. The caller must be ready for nullptr.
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
