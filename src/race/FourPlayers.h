// FourPlayers: the race start of a field of four opponents (see RaceStart.h): it holds the player's
// car and every opponent when created, counts down 3, 2, 1, go on start and then releases
// them together, five seconds after the scene started.
#pragma once

#include "race/RaceStart.h"

class FourPlayers : public race::RaceStart {
    CONVOY_COMPONENT(FourPlayers)
public:
    eng::Ref<PathFollower> Opponent_car1;
    eng::Ref<PathFollower> Opponent_car2;
    eng::Ref<PathFollower> Opponent_car3;
    eng::Ref<PathFollower> Opponent_car4;

private:
    std::vector<eng::Ref<PathFollower>> opponents() const override { return {Opponent_car1, Opponent_car2, Opponent_car3, Opponent_car4}; }
};
