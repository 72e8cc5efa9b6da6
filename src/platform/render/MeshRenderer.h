// MeshRenderer: draws a mesh with a list of materials at its object's transform.
//
// The mesh is a primitive ("primitive:box") or a mesh asset; materials give the colour (alpha
// below 1 blends), a main texture with offset and scale. Without a material it draws white.
// While enabled and its bounds meet the drawing camera's view volume, it is visible: the
// object's components get onVisible when that starts and onInvisible when it ends.
//
// A mesh built at run time (skid marks, generated geometry) is handed over with
// setRuntimeMesh and drawn instead of `mesh`; whoever changes its contents calls finish() or
// updateBounds() on it afterwards. A copy of the renderer gets its own copy of that mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/render/MeshData.h"

namespace eng {

class MeshRenderer : public Component {
    CONVOY_COMPONENT(MeshRenderer)
public:
    MeshRenderer();
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    const Mesh* mesh = nullptr;
    std::vector<const Material*> materials;

    // The vertices to draw: the run-time mesh when there is one, else the mesh asset's
    // (nullptr for no mesh, or a mesh file loaded without a reader).
    const MeshData* meshData() const;
    // Gives the renderer a mesh built at run time (nullptr: back to `mesh`).
    void setRuntimeMesh(std::shared_ptr<MeshData> data) { runtime_ = std::move(data); }
    // The run-time mesh, or nullptr.
    MeshData* runtimeMesh() const { return runtime_.get(); }
    bool isVisible() const { return visible_; }
    void setVisibleState(bool v) { visible_ = v; }

    // How many renderers exist (any world); the render pass skips its walk when none do.
    static int instances();

private:
    void onDisabled() override;
    bool visible_ = false;
    std::shared_ptr<MeshData> runtime_;
};

}  // namespace eng
