/*
 * Registers the flare's fields, counts the flares in existence and works out each frame's sprites.
 * placeLensFlares walks the live objects, projects each one's position through the frame's view
 * and returns plain sprite records, so drawing them is left to the caller.
 */
#include "platform/render/LensFlare.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

namespace {
int gInstances = 0;
}

CONVOY_REGISTER(LensFlare) {
    c.summary("A glow on the screen where its object appears, as a bright light seen through a lens (the sun, a "
              "lamp, headlights). Each frame, while it is enabled and its object active, it projects its object "
              "through the drawing camera and adds a sprite there, over everything (nothing hides it).");
    c.field("brightness", &LensFlare::brightness)
        .meaning("Size and strength of the glow: 1 is a quarter of the screen's height, 0 draws nothing.");
    c.field("color", &LensFlare::color)
        .meaning("Tint of the glow.");
    c.field("texture", &LensFlare::texture)
        .meaning("The glow's picture; empty: a soft white disc.");
}

LensFlare::LensFlare() { ++gInstances; }
// A copy must count itself too, since its destructor lowers the count like any other.
LensFlare::LensFlare(const LensFlare& other)
    : Component(other), brightness(other.brightness), color(other.color), texture(other.texture) {
    ++gInstances;
}
LensFlare::~LensFlare() { --gInstances; }
int LensFlare::instances() { return gInstances; }

std::vector<FlareSprite> placeLensFlares(World& world, const FrameView& view) {
    std::vector<FlareSprite> out;
    // With no flares in existence the walk over all objects is skipped.
    if (!view.camera || LensFlare::instances() == 0) return out;
    world.forEachLiveObject([&](GameObject& o) {
        if (!o.isLive()) return;
        for (auto* f : o.getComponents<LensFlare>()) {
            if (!f->enabled() || f->isDestroyed() || f->brightness <= 0) continue;
            Vec2 at;
            if (!worldToScreen(view, o.transform().position(), at)) continue;
            // The test is on the centre alone, edges included: a flare goes as soon as its centre
            // leaves the screen.
            if (at.x < 0 || at.y < 0 || at.x > view.screen.x || at.y > view.screen.y) continue;
            // Brightness 2 on a screen 800 pixels high gives a side of 0.25 * 2 * 800 = 400
            // pixels.
            out.push_back(FlareSprite{f, at, LensFlare::kSizeAtFull * f->brightness * view.screen.y, f->color, f->texture});
        }
    });
    return out;
}

}  // namespace eng
