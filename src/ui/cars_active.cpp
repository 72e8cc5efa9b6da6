/*
 * Applies the choice held in the static levels::CarSelect to the scene's vehicles and cameras, so
 * a car picked on the selection screen carries over a scene load.
 */
#include "ui/cars_active.h"

#include <array>

#include "platform/core/Registry.h"
#include "ui/levels.h"

CONVOY_REGISTER(cars_active) {
    c.field("cr1", &cars_active::cr1);
    c.field("cr2", &cars_active::cr2);
    c.field("cr3", &cars_active::cr3);
    c.field("cr4", &cars_active::cr4);
    c.field("cr5", &cars_active::cr5);
    c.field("cam1", &cars_active::cam1);
    c.field("cam2", &cars_active::cam2);
    c.field("cam3", &cars_active::cam3);
    c.field("cam4", &cars_active::cam4);
    c.field("cam5", &cars_active::cam5);
}

void cars_active::onFrame() {
    int k = levels::CarSelect;
    if (k < 1 || k > 5) return;
    const std::array<ObjectRef*, 5> vehicles{&cr1, &cr2, &cr3, &cr4, &cr5};
    const std::array<ObjectRef*, 5> cameras{&cam1, &cam2, &cam3, &cam4, &cam5};
    // Entry i belongs to choice i + 1: with CarSelect 3, cr3 and cam3 become active and the others
    // inactive. Unset references are skipped.
    for (const auto* group : {&vehicles, &cameras})
        for (int i = 0; i < 5; ++i)
            if (ObjectRef& o = *(*group)[static_cast<std::size_t>(i)]) o->setActive(i + 1 == k);
}
