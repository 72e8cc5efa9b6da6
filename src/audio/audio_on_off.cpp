/*
 * Writes the one listener pause flag from the enable and disable callbacks. No count is kept, so
 * the latest callback decides, including those of music_controler, which writes the same flag.
 */
#include "audio/audio_on_off.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(audio_on_off) {
    c.summary("A sound switch: while it is enabled and its object active, all sound is paused; when it is disabled "
              "or its object deactivated, all sound plays again, even if another switch is still on (the pause is "
              "one flag for the whole game). A \"sound off\" icon that a menu button shows carries it.");
}

void audio_on_off::onEnabled() { world().audio().setListenerPaused(true); }

void audio_on_off::onDisabled() { world().audio().setListenerPaused(false); }
