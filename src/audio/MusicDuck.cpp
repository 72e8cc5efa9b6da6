/*
 * Counts the live ducking windows in one static number that Music::gain reads, so overlapping
 * windows keep the music down until the last closes.
 */
#include "audio/MusicDuck.h"

#include "platform/core/Registry.h"

int MusicDuck::shown = {};

CONVOY_REGISTER(MusicDuck) {
    c.summary("Marks a window (pause, result, settings, a question) under which the scene's music is ducked: while "
              "any object carrying one is active, Music plays at its ducked share.");
    c.classValue("shown", &MusicDuck::shown);
}

void MusicDuck::onEnabled() { ++shown; }

void MusicDuck::onDisabled() {
    // The check keeps the count from going negative if it was reset while a window was up.
    if (shown > 0) --shown;
}
