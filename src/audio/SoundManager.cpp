/*
 * Plays clips in turn by chaining routines: each waits, plays its clip, starts the next and ends.
 */
#include "audio/SoundManager.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(SoundManager) {
    c.field("clips", &SoundManager::clips);
    c.field("source", &SoundManager::source);
    c.routine("sound1", &SoundManager::sound1);
    c.routine("sound2", &SoundManager::sound2);
    c.routine("sound3", &SoundManager::sound3);
}

void SoundManager::onStart() {
    // The routine can start before the source is set because it waits kStep seconds before using
    // it.
    startRoutine(sound1());
    source = getComponent<eng::AudioSource>();
}

eng::Routine SoundManager::step(std::size_t index, eng::Routine (SoundManager::*next)()) {
    co_await eng::seconds(kStep);
    if (index >= clips.size()) co_return;  // no clip for this step: the cycle ends here
    source->clip = clips[index];
    source->Play();
    startRoutine((this->*next)());
}
