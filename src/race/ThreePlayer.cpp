/*
 * Registers the shared race start fields, then three opponent car references of its own.
 */
#include "race/ThreePlayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(ThreePlayer) {
    race::raceStartFields(c);
    c.field("Opponent_car1", &ThreePlayer::Opponent_car1);
    c.field("Opponent_car2", &ThreePlayer::Opponent_car2);
    c.field("Opponent_car3", &ThreePlayer::Opponent_car3);
}
