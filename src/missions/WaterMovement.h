// WaterMovement: scrolls the texture of a water surface. Each frame the renderer's material
// takes the main texture offset (0.15 p, 0.15 p), where p is the scaled time since start ×
// `speed` folded into a ping-pong between 0 and 100, the alpha `alpha` and the texture scale
// (`waveScale`, `waveScale`). It follows scaled time, so the water stands still while paused.
//
// The renderer's material asset is shared by every renderer that uses it, so on start the
// component gives its renderer a copy of its own and changes only that.
#pragma once

#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace eng {
class MeshRenderer;
}

class WaterMovement : public eng::Component {
    CONVOY_COMPONENT(WaterMovement)
public:
    float speed = 0.7f;
    float alpha = 0.5f;
    float waveScale = 3;

    // The material being scrolled (nullptr before start).
    const eng::Material* material() const { return material_.get(); }

private:
    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

    float a = 0;  // p: the ping-pong position, 0 ... 100
    float b = 0;  // the texture offset on both axes, 0.15 p

    eng::Ref<eng::MeshRenderer> rend_;
    std::shared_ptr<eng::Material> material_;
    const eng::Material* original_ = nullptr;
};
