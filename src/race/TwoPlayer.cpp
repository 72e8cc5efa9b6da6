/*
 * Registers the shared race start fields plus two opponent car references.
 */
#include "race/TwoPlayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(TwoPlayer) {
    race::raceStartFields(c);
    c.field("Opponent_car1", &TwoPlayer::Opponent_car1);
    c.field("Opponent_car2", &TwoPlayer::Opponent_car2);
}
