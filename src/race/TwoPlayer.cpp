#include "race/TwoPlayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(TwoPlayer) {
    c.field("Count_3", &TwoPlayer::Count_3);
    c.field("Count_2", &TwoPlayer::Count_2);
    c.field("Count_1", &TwoPlayer::Count_1);
    c.field("Go", &TwoPlayer::Go);
    c.field("Opponent_car1", &TwoPlayer::Opponent_car1);
    c.field("Opponent_car2", &TwoPlayer::Opponent_car2);
    c.field("Sound_Three", &TwoPlayer::Sound_Three);
    c.field("Sound_Two", &TwoPlayer::Sound_Two);
    c.field("Sound_One", &TwoPlayer::Sound_One);
    c.field("Sound_Go", &TwoPlayer::Sound_Go);
    c.routine("loadCount", &TwoPlayer::loadCount);
}

void TwoPlayer::onCreated() { race::holdCars(gameObject(), opponents()); }

void TwoPlayer::onStart() { startRoutine(loadCount()); }

eng::Routine TwoPlayer::loadCount() {
    return race::countdown(gameObject(), {Count_3, Count_2, Count_1, Go, Sound_Three, Sound_Two, Sound_One, Sound_Go, opponents()});
}
