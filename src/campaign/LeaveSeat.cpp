/*
 * Deactivates the referenced seat object, if one is set, whenever this component is enabled.
 */
#include "campaign/LeaveSeat.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(LeaveSeat) { c.field("seat", &LeaveSeat::seat); }

void LeaveSeat::onEnabled() {
    if (seat) seat->setActive(false);
}
