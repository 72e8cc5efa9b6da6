/*
 * Switches the seated double off in the enable callback, which ties the swap to the walking
 * soldier's appearance; an unset seat is skipped.
 */
#include "campaign/LeaveSeat.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(LeaveSeat) {
    c.summary("On a soldier who gets off the truck at the drop-off: when his object is shown, his seated double on "
              "the truck's bed goes, so each soldier is either seated or walking. The object must start hidden.");
    c.field("seat", &LeaveSeat::seat)
        .meaning("His seated double on the truck.");
}

void LeaveSeat::onEnabled() {
    if (seat) seat->setActive(false);
}
