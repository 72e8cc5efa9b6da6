/*
 * Runs a drop-off as two independent delayed routines. The finish contact starts both in the same
 * call, so their waits count from the same moment and the window follows the animals by 6 - 2 = 4
 * seconds.
 */
#include "missions/level_1.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace {
using Member = level_1::ObjectRef level_1::*;
constexpr std::array<Member, 4> kAnimals{&level_1::seaanimal1, &level_1::seaanimal2, &level_1::seaanimal3,
                                         &level_1::seaanimal4};
}  // namespace

CONVOY_REGISTER(level_1) {
    for (std::size_t i = 0; i < kAnimals.size(); ++i) c.field("seaanimal" + std::to_string(i + 1), kAnimals[i]);
    c.field("level_complete", &level_1::level_complete);
    c.routine("sea", &level_1::sea);
    c.routine("completelevel", &level_1::completelevel);
}

void level_1::onStart() {
    for (Member animal : kAnimals) (this->*animal)->setActive(false);
}

void level_1::onTriggerEnter(const eng::ContactInfo& info) {
    if (!missions::otherTagged(info, "Finish")) return;
    startRoutine(sea());
    startRoutine(completelevel());
}

eng::Routine level_1::sea() {
    co_await eng::seconds(2);
    for (Member animal : kAnimals) (this->*animal)->setActive(true);
}

eng::Routine level_1::completelevel() {
    // Must stay longer than the wait in sea(): stopping time first would hold back a wait that
    // runs on scaled time.
    co_await eng::seconds(6);
    level_complete->setActive(true);
    world().setTimeScale(0);
}
