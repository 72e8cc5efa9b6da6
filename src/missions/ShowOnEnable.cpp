/*
 * Switches the targets on at every enable and never switches them off.
 */
#include "missions/ShowOnEnable.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(ShowOnEnable) { c.field("targets", &ShowOnEnable::targets); }

void ShowOnEnable::onEnabled() { missions::setAllActive(targets, true); }
