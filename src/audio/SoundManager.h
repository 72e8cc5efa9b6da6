// SoundManager: plays its clips from its object's one audio source in an endless cycle, one
// clip every 2 s of scaled time: clip 0 at 2 s, clip 1 at 4 s, clip 2 at 6 s, clip 0 again at
// 8 s, and so on. A clip longer than 2 s is cut off by the next. With fewer than three clips
// the cycle ends at the first step that has no clip to play.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class SoundManager : public eng::Component {
    CONVOY_COMPONENT(SoundManager)
public:
    static constexpr double kStep = 2;  // seconds between clips

    std::vector<const eng::AudioClip*> clips;
    eng::Ref<eng::AudioSource> source;  // the own object's source, taken at start

private:
    void onStart() override;
    eng::Routine sound1() { return step(0, &SoundManager::sound2); }
    eng::Routine sound2() { return step(1, &SoundManager::sound3); }
    eng::Routine sound3() { return step(2, &SoundManager::sound1); }
    // One step: wait, play clip `index`, start the next step.
    eng::Routine step(std::size_t index, eng::Routine (SoundManager::*next)());
};
