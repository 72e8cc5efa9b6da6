/*
 * Sets the listener's pause on enabling and clears it on disabling, keeping no state itself.
 */
#include "audio/music_controler.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(music_controler) {}

void music_controler::onEnabled() { world().audio().setListenerPaused(true); }

void music_controler::onDisabled() { world().audio().setListenerPaused(false); }
