// Fourplayer: the race start of a field of one opponent (see RaceStart.h): it holds the player's
// car and every opponent when created, counts down 3, 2, 1, go on start and then releases
// them together, five seconds after the scene started.
#pragma once

#include "race/RaceStart.h"

class Fourplayer : public race::RaceStart {
    CONVOY_COMPONENT(Fourplayer)
public:
    eng::Ref<PathFollower> Opponent_car1;

private:
    std::vector<eng::Ref<PathFollower>> opponents() const override { return {Opponent_car1}; }
};
