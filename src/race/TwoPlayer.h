// TwoPlayer: the race start of a field of two opponents (see RaceStart.h): it holds the player's
// car and every opponent when created, counts down 3, 2, 1, go on start and then releases
// them together, five seconds after the scene started.
#pragma once

#include "race/RaceStart.h"

class TwoPlayer : public eng::Component {
    CONVOY_COMPONENT(TwoPlayer)
public:
    eng::Ref<eng::GameObject> Count_3;
    eng::Ref<eng::GameObject> Count_2;
    eng::Ref<eng::GameObject> Count_1;
    eng::Ref<eng::GameObject> Go;
    eng::Ref<PathFollower> Opponent_car1;
    eng::Ref<PathFollower> Opponent_car2;
    eng::Ref<eng::AudioSource> Sound_Three;
    eng::Ref<eng::AudioSource> Sound_Two;
    eng::Ref<eng::AudioSource> Sound_One;
    eng::Ref<eng::AudioSource> Sound_Go;

    // The countdown, from the first second's wait to the release.
    eng::Routine loadCount();

private:
    void onCreated() override;
    void onStart() override;

    std::vector<eng::Ref<PathFollower>> opponents() const { return {Opponent_car1, Opponent_car2}; }
};
