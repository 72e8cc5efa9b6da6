/*
 * Works out the track's volume afresh at start and on every frame from the stored music switch and
 * the count of ducking windows, and writes it to the AudioSource. As nothing is remembered between
 * frames, a change to either shows on the next one.
 */
#include "audio/Music.h"

#include "audio/MusicDuck.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"

CONVOY_REGISTER(Music) {
    c.summary("A scene's music track on a gain of its own: it sets the track's volume on every frame to its volume, "
              "0 with the music switched off (\"val\" = 1) and its ducked share while a window that ducks the music "
              "is up; the listener volume scales it on top.");
    c.field("source", &Music::source)
        .meaning("The looping track; empty: the AudioSource on this object. Its own volume in the scene is left "
                 "at 0, so that nothing sounds before the first frame sets it.");
    c.field("volume", &Music::volume)
        .meaning("The track's volume with the music on and no window up (0 to 1).");
    c.field("ducked", &Music::ducked)
        .meaning("The share of the volume kept while a window that ducks the music is up (0 to 1).");
}

float Music::gain() const {
    if (world().prefs().getInt(state::keys::val, 0) == 1) return 0;
    // With the defaults, one window or several give 0.3 x 0.35 = 0.105; the share is applied once.
    return volume * (MusicDuck::shown > 0 ? ducked : 1.0f);
}

void Music::onStart() { apply(); }

void Music::onFrame() { apply(); }

void Music::apply() {
    eng::AudioSource* s = source ? source.get() : gameObject().getComponent<eng::AudioSource>();
    if (!s) return;
    float g = gain();
    // Skipping equal values also means that a volume changed elsewhere is put back on the next
    // frame.
    if (s->volume != g) s->setVolume(g);
}
