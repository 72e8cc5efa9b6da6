// RaceStart: what the four race-start classes (Fourplayer, TwoPlayer, ThreePlayer, FourPlayers)
// share; they differ only in how many opponents they hold.
//
// When created, a race start disables the RaceCarController on its own object and then each
// opponent's PathFollower, so every car stands. On start it runs `loadCount`: after 1 s the
// pictures 3, 2, 1 and go are shown one second apart, each with its sound (the previous one
// hidden); one second after go, the go picture is hidden and the opponents (in field order)
// and then the player's controller are enabled; until then the level's back key is held
// (LevelPause). Waits count scaled seconds, so a pause holds the picture that is up.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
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

// The race start's countdown pictures and sounds and its behaviour; each race-start class adds
// its opponents and lists them in opponents().
class RaceStart : public eng::Component {
public:
    eng::Ref<eng::GameObject> Count_3;
    eng::Ref<eng::GameObject> Count_2;
    eng::Ref<eng::GameObject> Count_1;
    eng::Ref<eng::GameObject> Go;
    eng::Ref<eng::AudioSource> Sound_Three;
    eng::Ref<eng::AudioSource> Sound_Two;
    eng::Ref<eng::AudioSource> Sound_One;
    eng::Ref<eng::AudioSource> Sound_Go;

    // The countdown, from the first second's wait to the release.
    eng::Routine loadCount();

protected:
    // The opponents, in field order.
    virtual std::vector<eng::Ref<PathFollower>> opponents() const = 0;

private:
    void onCreated() override;
    void onStart() override;
};

// Registers a race start's countdown pictures, its sounds and `loadCount`; the class registers
// its opponents after.
template <class T> void raceStartFields(eng::ClassBuilder<T>& c) {
    using Picture = eng::Ref<eng::GameObject>;
    using Sound = eng::Ref<eng::AudioSource>;
    c.template field<Picture>("Count_3", &T::Count_3)
        .meaning("The picture shown for \"3\" of the countdown.");
    c.template field<Picture>("Count_2", &T::Count_2)
        .meaning("The picture shown for \"2\".");
    c.template field<Picture>("Count_1", &T::Count_1)
        .meaning("The picture shown for \"1\".");
    c.template field<Picture>("Go", &T::Go)
        .meaning("The picture shown for \"go\".");
    c.template field<Sound>("Sound_Three", &T::Sound_Three)
        .meaning("The sound played with \"3\".");
    c.template field<Sound>("Sound_Two", &T::Sound_Two)
        .meaning("The sound played with \"2\".");
    c.template field<Sound>("Sound_One", &T::Sound_One)
        .meaning("The sound played with \"1\".");
    c.template field<Sound>("Sound_Go", &T::Sound_Go)
        .meaning("The sound played with \"go\".");
    c.routine("loadCount", &T::loadCount);
}

}  // namespace race
