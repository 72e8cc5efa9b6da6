/*
 * Applies the number held in the static levels::CarSelect to the scene's vehicles and cameras, and
 * answers the HUD's request for a target by looking up the "Finish" tag. The choice is applied
 * anew each frame, so a changed number takes effect at the next one, and a listed object switched
 * by other code is set back.
 */
#include "ui/cars_active.h"

#include <array>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/levels.h"

CONVOY_REGISTER(cars_active) {
    c.summary("The vehicle switcher of a level scene: each frame it keeps the chosen vehicle (1 to 5) and its "
              "camera active and the others inactive; with no choice made it changes nothing.");
    c.field("cr1", &cars_active::cr1)
        .meaning("Vehicle 1.");
    c.field("cr2", &cars_active::cr2)
        .meaning("Vehicle 2.");
    c.field("cr3", &cars_active::cr3)
        .meaning("Vehicle 3.");
    c.field("cr4", &cars_active::cr4)
        .meaning("Vehicle 4.");
    c.field("cr5", &cars_active::cr5)
        .meaning("Vehicle 5.");
    c.field("cam1", &cars_active::cam1)
        .meaning("Vehicle 1's camera.");
    c.field("cam2", &cars_active::cam2)
        .meaning("Vehicle 2's camera.");
    c.field("cam3", &cars_active::cam3)
        .meaning("Vehicle 3's camera.");
    c.field("cam4", &cars_active::cam4)
        .meaning("Vehicle 4's camera.");
    c.field("cam5", &cars_active::cam5)
        .meaning("Vehicle 5's camera.");
}

void cars_active::onFrame() {
    int k = levels::CarSelect;
    if (k < 1 || k > 5) return;
    const std::array<ObjectRef*, 5> vehicles{&cr1, &cr2, &cr3, &cr4, &cr5};
    const std::array<ObjectRef*, 5> cameras{&cam1, &cam2, &cam3, &cam4, &cam5};
    // Entry i belongs to number i + 1: with k = 3, entry 2 of each group is made active and
    // entries 0, 1, 3 and 4 inactive. Unset references are skipped, so a scene may have fewer than
    // five.
    for (const auto* group : {&vehicles, &cameras})
        for (int i = 0; i < 5; ++i)
            if (ObjectRef& o = *(*group)[static_cast<std::size_t>(i)]) o->setActive(i + 1 == k);
}

// The level's finish block.
bool cars_active::currentTarget(state::LevelTarget& out) const {
    return state::taggedTarget(world(), "Finish", "finish", out);
}
