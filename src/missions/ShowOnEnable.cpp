/*
 * Uses the enable callback to activate a list of objects; disabling the component later leaves the
 * targets as they are.
 */
#include "missions/ShowOnEnable.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(ShowOnEnable) {
    c.summary("Each time it becomes enabled (its object shown), it shows every target: a drop-off zone that comes "
              "with the loaded animals.");
    c.field("targets", &ShowOnEnable::targets)
        .meaning("The objects it shows.");
}

void ShowOnEnable::onEnabled() { missions::setAllActive(targets, true); }
