/*
 * Turns the enable and disable callbacks into writes of the global listener pause, which
 * audio_on_off sets too; the latest write wins.
 */
#include "audio/music_controler.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(music_controler) {
    c.summary("A sound switch, the same as audio_on_off: while its object is active all sound is paused, and "
              "deactivating it lets all sound play again.");
}

void music_controler::onEnabled() { world().audio().setListenerPaused(true); }

void music_controler::onDisabled() { world().audio().setListenerPaused(false); }
