/*
 * Swaps two sets of objects around a timed pick-up. The start sets the initial visibility, a
 * contact tagged "Pick" launches two routines, and each routine changes one set after its own
 * wait. The waiting group's active flag also serves as the mission state: currentTarget() reads it
 * to choose between pick-up and drop-off.
 */
#include "missions/Level4to7.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace {
using Member = Level4to7::ObjectRef Level4to7::*;
// Pointers to members let the registration, the start and the sea routine loop over the four
// separate fields in one order.
constexpr std::array<Member, 4> kAnimals{&Level4to7::seaanimal1, &Level4to7::seaanimal2, &Level4to7::seaanimal3,
                                         &Level4to7::seaanimal4};
}  // namespace

CONVOY_REGISTER(Level4to7) {
    c.summary("The pick-up of a sea-animal level: the four animals start hidden and the waiting group shown; "
              "reaching the point tagged \"Pick\" shows the four animals on the vehicle and hides the waiting group, "
              "2 seconds later.");
    for (std::size_t i = 0; i < kAnimals.size(); ++i)
        c.field("seaanimal" + std::to_string(i + 1), kAnimals[i])
            .meaning("Sea animal " + std::to_string(i + 1) + " on the vehicle, shown after the pick-up.");
    c.field("pickanimals", &Level4to7::pickanimals)
        .meaning("The animals waiting at the pick-up point.");
    c.routine("sea", &Level4to7::sea);
    c.routine("animalspick", &Level4to7::animalspick);
}

void Level4to7::onStart() {
    for (Member animal : kAnimals) (this->*animal)->setActive(false);
    pickanimals->setActive(true);
}

void Level4to7::onTriggerEnter(const eng::ContactInfo& info) {
    if (!missions::otherTagged(info, "Pick")) return;
    // Both waits start in the same callback and run side by side, so the swap comes about 2
    // seconds after the contact, not 4. A repeated contact starts another pair, which sets the
    // same states again.
    startRoutine(sea());
    startRoutine(animalspick());
}

eng::Routine Level4to7::sea() {
    co_await eng::seconds(2);
    for (Member animal : kAnimals) (this->*animal)->setActive(true);
}

eng::Routine Level4to7::animalspick() {
    co_await eng::seconds(2);
    pickanimals->setActive(false);
}

// The pick-up point while the animals wait there, then the drop-off once it is switched on.
bool Level4to7::currentTarget(state::LevelTarget& out) const {
    // During the 2-second wait the group is still active, so the target stays the pick-up point
    // until animalspick hides it.
    if (const eng::GameObject* waiting = pickanimals.get(); waiting && waiting->activeSelf())
        return state::taggedTarget(world(), "Pick", "pick-up", out);
    return state::taggedTarget(world(), "Finish", "drop-off", out);
}
