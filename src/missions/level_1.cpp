/*
 * Runs the end of a level from one trigger contact, which starts two separate timed routines: one
 * shows the animals, the other ends the level. The animals are reached through a table of member
 * pointers that registration, hiding and showing share.
 */
#include "missions/level_1.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace {
using Member = level_1::ObjectRef level_1::*;
// The order sets the registered names: index 0 becomes "seaanimal1", index 3 "seaanimal4".
constexpr std::array<Member, 4> kAnimals{&level_1::seaanimal1, &level_1::seaanimal2, &level_1::seaanimal3,
                                         &level_1::seaanimal4};
}  // namespace

CONVOY_REGISTER(level_1) {
    c.summary("The drop-off of a sea-animal level: the four animals start hidden; reaching the point tagged "
              "\"Finish\" shows them 2 seconds later, and 6 seconds after it the level-complete window opens and time "
              "stops.");
    for (std::size_t i = 0; i < kAnimals.size(); ++i)
        c.field("seaanimal" + std::to_string(i + 1), kAnimals[i])
            .meaning("Sea animal " + std::to_string(i + 1) + " at the drop-off, shown after arriving.");
    c.field("level_complete", &level_1::level_complete)
        .meaning("The level-complete window.");
    c.routine("sea", &level_1::sea);
    c.routine("completelevel", &level_1::completelevel);
}

void level_1::onStart() {
    for (Member animal : kAnimals) (this->*animal)->setActive(false);
}

void level_1::onTriggerEnter(const eng::ContactInfo& info) {
    if (!missions::otherTagged(info, "Finish")) return;
    // Both waits begin at the same contact and run side by side, so the window opens 4 seconds
    // after the animals show.
    startRoutine(sea());
    startRoutine(completelevel());
}

eng::Routine level_1::sea() {
    co_await eng::seconds(2);
    for (Member animal : kAnimals) (this->*animal)->setActive(true);
}

eng::Routine level_1::completelevel() {
    co_await eng::seconds(6);
    level_complete->setActive(true);
    world().setTimeScale(0);
}
