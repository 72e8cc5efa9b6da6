/*
 * Reads the object's position once, when the component starts, and does no work per frame, so it
 * keeps no state.
 */
#include "campaign/firing_sound.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(firing_sound) {
    c.summary("Plays its clip once at its object's position when the scene starts (a shot, a blast).");
    c.field("sound", &firing_sound::sound)
        .meaning("The clip.");
}

void firing_sound::onStart() { world().audio().playClipAtPoint(sound, transform().position()); }
