/*
 * Counts the existing LensFlare components and turns the visible ones into screen sprites.
 * Constructors raise the count and the destructor lowers it, so placeLensFlares() can skip the
 * world scan when there are none.
 */
#include "platform/render/LensFlare.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

namespace {
int gInstances = 0;
}

CONVOY_REGISTER(LensFlare) {
    c.field("brightness", &LensFlare::brightness);
    c.field("color", &LensFlare::color);
    c.field("texture", &LensFlare::texture);
}

LensFlare::LensFlare() { ++gInstances; }
// Written out because a generated copy constructor would not raise the count, while the copy's
// destructor would still lower it.
LensFlare::LensFlare(const LensFlare& other)
    : Component(other), brightness(other.brightness), color(other.color), texture(other.texture) {
    ++gInstances;
}
LensFlare::~LensFlare() { --gInstances; }
int LensFlare::instances() { return gInstances; }

std::vector<FlareSprite> placeLensFlares(World& world, const FrameView& view) {
    std::vector<FlareSprite> out;
    if (!view.camera || LensFlare::instances() == 0) return out;
    world.forEachLiveObject([&](GameObject& o) {
        if (!o.isLive()) return;
        for (auto* f : o.getComponents<LensFlare>()) {
            if (!f->enabled() || f->isDestroyed() || f->brightness <= 0) continue;
            Vec2 at;
            if (!worldToScreen(view, o.transform().position(), at)) continue;
            // Only the centre is tested, so the whole sprite vanishes once its centre leaves the
            // screen.
            if (at.x < 0 || at.y < 0 || at.x > view.screen.x || at.y > view.screen.y) continue;
            // At brightness 1 on a screen 1080 pixels high, the side is 270 pixels.
            out.push_back(FlareSprite{f, at, LensFlare::kSizeAtFull * f->brightness * view.screen.y, f->color, f->texture});
        }
    });
    return out;
}

}  // namespace eng
