/*
 * Plays the particle effect on its own object, then schedules removal of the separately referenced
 * object for when the effect ends.
 */
#include "campaign/Explode.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

CONVOY_REGISTER(Explode) {
    c.field("playertruck", &Explode::playertruck);
    c.op("explode", &Explode::explode);
}

void Explode::explode() {
    // Stays 0 when the object has no particle system.
    double duration = 0;
    if (auto* effect = getComponent<eng::ParticleSystem>()) {
        effect->play();
        duration = effect->duration;
    }
    world().destroy(*playertruck, duration);
}
