/*
 * Finds the light the scene uses by walking the live objects and keeping the first enabled Light.
 */
#include "platform/render/Light.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER_ENUM(LightType, {{"Directional", 0}});

CONVOY_REGISTER(Light) {
    c.field("type", &Light::type);
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
    c.field("ambientColor", &Light::ambientColor);
}

Light* Light::main(World& world) {
    Light* found = nullptr;
    world.forEachLiveObject([&](GameObject& o) {
        // The callback has no return value to end the walk with, so after a find the remaining
        // objects just return early.
        if (found || !o.isLive()) return;
        for (auto& comp : o.components())
            if (auto* l = dynamic_cast<Light*>(comp.get()); !found && l && !l->isDestroyed() && l->enabled()) found = l;
    });
    return found;
}

}  // namespace eng
