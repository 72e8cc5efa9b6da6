/*
 * Registers the light's type and fields for scenes and finds the light that the world uses. The
 * search runs afresh on each call and keeps no result, so switching a light off or destroying it
 * lets the next one in scene order take over.
 */
#include "platform/render/Light.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER_ENUM(LightType, {{"Directional", 0}});

CONVOY_REGISTER(Light) {
    c.summary("The scene's sunlight: it shines along its object's forward (+z) with a colour and intensity, and its "
              "ambient colour lights every surface from all sides. The first enabled light on an active object is "
              "the one used; without one, surfaces get a grey ambient only.");
    c.field("type", &Light::type)
        .meaning("The kind of light; only Directional (like the sun: everything lit from one direction).");
    c.field("color", &Light::color)
        .meaning("Colour of the light.");
    c.field("intensity", &Light::intensity)
        .meaning("Strength of the light: 0 dark, 1 full. The sky's clouds follow it: a few thin ones at 0.95 "
                 "and over, thicker below, overcast at 0.62 and under.");
    c.field("ambientColor", &Light::ambientColor)
        .meaning("Light that reaches every surface from all sides, so that the shaded side is not black.");
}

Light* Light::main(World& world) {
    Light* found = nullptr;
    world.forEachLiveObject([&](GameObject& o) {
        // The walk has no early exit, so once a light is found the remaining objects return at
        // once.
        if (found || !o.isLive()) return;
        // Testing found again here keeps a second light on the same object from replacing the
        // first.
        for (auto& comp : o.components())
            if (auto* l = dynamic_cast<Light*>(comp.get()); !found && l && !l->isDestroyed() && l->enabled()) found = l;
    });
    return found;
}

}  // namespace eng
