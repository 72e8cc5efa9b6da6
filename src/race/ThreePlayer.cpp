/*
 * Registers the start of a race against three opponents, its fields and its description, with the
 * engine.
 */
#include "race/ThreePlayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(ThreePlayer) {
    c.summary("The start of a race against three opponents: it holds the player's car and the opponents when the "
              "scene starts, counts down 3, 2, 1, go with pictures and sounds, and releases them together five "
              "seconds in.");
    // Adds the pictures, sounds and loadCount that race starts share; only the opponents' fields
    // are left to register here.
    race::raceStartFields(c);
    c.field("Opponent_car1", &ThreePlayer::Opponent_car1)
        .meaning("The first opponent's PathFollower, held until the start.");
    c.field("Opponent_car2", &ThreePlayer::Opponent_car2)
        .meaning("The second opponent's PathFollower.");
    c.field("Opponent_car3", &ThreePlayer::Opponent_car3)
        .meaning("The third opponent's PathFollower.");
}
