#include "race/Fourplayer.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Fourplayer) {
    c.field("Count_3", &Fourplayer::Count_3);
    c.field("Count_2", &Fourplayer::Count_2);
    c.field("Count_1", &Fourplayer::Count_1);
    c.field("Go", &Fourplayer::Go);
    c.field("Opponent_car1", &Fourplayer::Opponent_car1);
    c.field("Sound_Three", &Fourplayer::Sound_Three);
    c.field("Sound_Two", &Fourplayer::Sound_Two);
    c.field("Sound_One", &Fourplayer::Sound_One);
    c.field("Sound_Go", &Fourplayer::Sound_Go);
    c.routine("loadCount", &Fourplayer::loadCount);
}

void Fourplayer::onCreated() { race::holdCars(gameObject(), opponents()); }

void Fourplayer::onStart() { startRoutine(loadCount()); }

eng::Routine Fourplayer::loadCount() {
    return race::countdown(gameObject(), {Count_3, Count_2, Count_1, Go, Sound_Three, Sound_Two, Sound_One, Sound_Go, opponents()});
}
