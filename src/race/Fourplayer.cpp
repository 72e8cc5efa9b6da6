/*
 * Registers the race start with one opponent: the fields common to race starts come from
 * raceStartFields, and only the opponent's own field is added here.
 */
#include "race/Fourplayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Fourplayer) {
    c.summary("The start of a race against one opponent: it holds the player's car and the opponent when the scene "
              "starts, counts down 3, 2, 1, go with pictures and sounds, and releases them together five seconds "
              "in.");
    race::raceStartFields(c);
    c.field("Opponent_car1", &Fourplayer::Opponent_car1)
        .meaning("The opponent's PathFollower, held until the start.");
}
