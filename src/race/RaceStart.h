// RaceStart: what the four race-start classes (Fourplayer, TwoPlayer, ThreePlayer, FourPlayers)
// share; they differ only in how many opponents they hold.
//
// When created, a race start disables the RaceCarController on its own object and then each
// opponent's PathFollower, so every car stands. On start it runs `loadCount`: after 1 s the
// pictures 3, 2, 1 and go are shown one second apart, each with its sound (the previous one
// hidden); one second after go, the go picture is hidden and the opponents (in field order)
// and then the player's controller are enabled. Waits count scaled seconds, so a pause holds
// the picture that is up.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/sdk/physics/PathFollower.h"

namespace race {

struct CountdownParts {
    eng::Ref<eng::GameObject> count3, count2, count1, go;
    eng::Ref<eng::AudioSource> sound3, sound2, sound1, soundGo;
    std::vector<eng::Ref<PathFollower>> opponents;
};

// Disables the player's controller on `self`, then each opponent's path follower.
void holdCars(eng::GameObject& self, const std::vector<eng::Ref<PathFollower>>& opponents);
// The countdown routine; `self` is the race start's object (carrying the player's controller).
eng::Routine countdown(eng::Ref<eng::GameObject> self, CountdownParts parts);

}  // namespace race
