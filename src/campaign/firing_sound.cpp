/*
 * Starts the clip from onStart, at the position its object has at that moment.
 */
#include "campaign/firing_sound.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(firing_sound) { c.field("sound", &firing_sound::sound); }

void firing_sound::onStart() { world().audio().playClipAtPoint(sound, transform().position()); }
