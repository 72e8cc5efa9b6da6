/*
 * Starts the particle effect on its own object, if it has one, and schedules the truck's
 * destruction for the end of that effect.
 */
#include "campaign/Explode.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

CONVOY_REGISTER(Explode) {
    c.summary("Plays its object's particle effect and destroys the truck once the effect's duration has passed, "
              "when its explode operation runs (from a binding or an action; nothing calls it by itself).");
    c.field("playertruck", &Explode::playertruck)
        .meaning("The truck it destroys.");
    c.op("explode", &Explode::explode);
}

void Explode::explode() {
    // Stays 0 when the object has no ParticleSystem, so the truck then goes without a delay.
    double duration = 0;
    if (auto* effect = getComponent<eng::ParticleSystem>()) {
        effect->play();
        duration = effect->duration;
    }
    world().destroy(*playertruck, duration);
}
