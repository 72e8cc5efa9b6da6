#include "race/ThreePlayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(ThreePlayer) {
    c.field("Count_3", &ThreePlayer::Count_3);
    c.field("Count_2", &ThreePlayer::Count_2);
    c.field("Count_1", &ThreePlayer::Count_1);
    c.field("Go", &ThreePlayer::Go);
    c.field("Opponent_car1", &ThreePlayer::Opponent_car1);
    c.field("Opponent_car2", &ThreePlayer::Opponent_car2);
    c.field("Opponent_car3", &ThreePlayer::Opponent_car3);
    c.field("Sound_Three", &ThreePlayer::Sound_Three);
    c.field("Sound_Two", &ThreePlayer::Sound_Two);
    c.field("Sound_One", &ThreePlayer::Sound_One);
    c.field("Sound_Go", &ThreePlayer::Sound_Go);
    c.routine("loadCount", &ThreePlayer::loadCount);
}

void ThreePlayer::onCreated() { race::holdCars(gameObject(), opponents()); }

void ThreePlayer::onStart() { startRoutine(loadCount()); }

eng::Routine ThreePlayer::loadCount() {
    return race::countdown(gameObject(), {Count_3, Count_2, Count_1, Go, Sound_Three, Sound_Two, Sound_One, Sound_Go, opponents()});
}
