/*
 * Pauses the world's audio listener when enabled and unpauses it when disabled.
 */
#include "audio/audio_on_off.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(audio_on_off) {}

void audio_on_off::onEnabled() { world().audio().setListenerPaused(true); }

void audio_on_off::onDisabled() { world().audio().setListenerPaused(false); }
