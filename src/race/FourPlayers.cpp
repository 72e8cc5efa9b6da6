#include "race/FourPlayers.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(FourPlayers) {
    c.field("Count_3", &FourPlayers::Count_3);
    c.field("Count_2", &FourPlayers::Count_2);
    c.field("Count_1", &FourPlayers::Count_1);
    c.field("Go", &FourPlayers::Go);
    c.field("Opponent_car1", &FourPlayers::Opponent_car1);
    c.field("Opponent_car2", &FourPlayers::Opponent_car2);
    c.field("Opponent_car3", &FourPlayers::Opponent_car3);
    c.field("Opponent_car4", &FourPlayers::Opponent_car4);
    c.field("Sound_Three", &FourPlayers::Sound_Three);
    c.field("Sound_Two", &FourPlayers::Sound_Two);
    c.field("Sound_One", &FourPlayers::Sound_One);
    c.field("Sound_Go", &FourPlayers::Sound_Go);
    c.routine("loadCount", &FourPlayers::loadCount);
}

void FourPlayers::onCreated() { race::holdCars(gameObject(), opponents()); }

void FourPlayers::onStart() { startRoutine(loadCount()); }

eng::Routine FourPlayers::loadCount() {
    return race::countdown(gameObject(), {Count_3, Count_2, Count_1, Go, Sound_Three, Sound_Two, Sound_One, Sound_Go, opponents()});
}
