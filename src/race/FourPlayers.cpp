/*
 * Registers the shared countdown fields and the four opponents; the countdown itself runs in the
 * RaceStart base.
 */
#include "race/FourPlayers.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(FourPlayers) {
    race::raceStartFields(c);
    c.field("Opponent_car1", &FourPlayers::Opponent_car1);
    c.field("Opponent_car2", &FourPlayers::Opponent_car2);
    c.field("Opponent_car3", &FourPlayers::Opponent_car3);
    c.field("Opponent_car4", &FourPlayers::Opponent_car4);
}
