/*
 * Chains three routines through step: each waits, plays its clip and starts the next, so sound3
 * leads back to sound1 and the cycle runs without a loop.
 */
#include "audio/SoundManager.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(SoundManager) {
    c.summary("Plays its clips from its object's AudioSource in an endless cycle, one every 2 seconds of game time: "
              "clip 0 at 2 s, clip 1 at 4 s, clip 2 at 6 s, then clip 0 again; a longer clip is cut off by the "
              "next.");
    c.field("clips", &SoundManager::clips)
        .meaning("The clips in playing order (three are cycled).");
    c.field("source", &SoundManager::source)
        .meaning("The AudioSource that plays them; taken from its own object at start.");
    c.routine("sound1", &SoundManager::sound1);
    c.routine("sound2", &SoundManager::sound2);
    c.routine("sound3", &SoundManager::sound3);
}

void SoundManager::onStart() {
    // The routine may start before source is set, because step touches it only after its wait.
    startRoutine(sound1());
    source = getComponent<eng::AudioSource>();
}

eng::Routine SoundManager::step(std::size_t index, eng::Routine (SoundManager::*next)()) {
    co_await eng::seconds(kStep);
    // With two clips, they play at 2 s and 4 s, and the cycle stops at 6 s.
    if (index >= clips.size()) co_return;  // no clip for this step: the cycle ends here
    source->clip = clips[index];
    source->Play();
    startRoutine((this->*next)());
}
