// LensFlare: a glow drawn on the screen where its object appears, as a bright light seen
// through a lens (the sun, a lamp, headlights).
//
// Each frame, while the component is enabled (its on-off switch) and its object live, the
// object's position is projected through the drawing camera; when it lands on the screen
// in front of the camera, a square sprite of its texture (a soft white disc without one),
// tinted by its colour, is centred there and added over the scene (additive blending, over
// every surface: there is no occlusion test). Its side is kSizeAtFull × brightness of the
// screen's height, so it keeps its look at every window size; brightness 0 draws nothing.
// placeLensFlares() works out the sprites without a device; the GL renderer draws them.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/render/RenderView.h"

namespace eng {

class LensFlare : public Component {
    CONVOY_COMPONENT(LensFlare)
public:
    LensFlare();
    LensFlare(const LensFlare& other);
    ~LensFlare() override;

    static constexpr float kSizeAtFull = 0.25f;  // side at brightness 1, as a fraction of the screen's height

    float brightness = 1;
    Color color{1, 1, 1, 1};
    const Texture* texture = nullptr;

    static int instances();
};

// One flare as the screen shows it this frame.
struct FlareSprite {
    const LensFlare* flare = nullptr;
    Vec2 centre{0, 0};  // pixels from the top-left
    float size = 0;     // side in pixels
    Color color{1, 1, 1, 1};
    const Texture* texture = nullptr;
};

// The flares to draw this frame, in scene order (none without a drawing camera).
std::vector<FlareSprite> placeLensFlares(World& world, const FrameView& view);

}  // namespace eng
