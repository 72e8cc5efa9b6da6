// MeshRenderer: draws a mesh with a list of materials at its object's transform.
//
// The mesh is a primitive ("primitive:box") or a mesh asset; materials give the colour (alpha
// below 1 blends), a main texture with offset and scale. Without a material it draws white.
// While enabled and its bounds meet the drawing camera's view volume, it is visible: the
// object's components get onVisible when that starts and onInvisible when it ends.
#pragma once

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

    // The vertices to draw (nullptr for no mesh or a mesh file the engine cannot read).
    const MeshData* meshData() const;
    bool isVisible() const { return visible_; }
    void setVisibleState(bool v) { visible_ = v; }

    // How many renderers exist (any world); the render pass skips its walk when none do.
    static int instances();

private:
    void onDisabled() override;
    bool visible_ = false;
};

}  // namespace eng
