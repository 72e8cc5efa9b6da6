/*
 * Registers the shared countdown fields and the single opponent.
 */
#include "race/Fourplayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Fourplayer) {
    race::raceStartFields(c);
    c.field("Opponent_car1", &Fourplayer::Opponent_car1);
}
