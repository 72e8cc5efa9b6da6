/*
 * Wakes the Passengerscript on the same object when this component is enabled; the walk and the
 * boarding then run in that script's own callbacks.
 */
#include "campaign/BoardWhenShown.h"

#include "campaign/Passengerscript.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(BoardWhenShown) {
    c.summary("On a soldier who shows up at the pick-up point: when his object is shown he starts walking to the "
              "truck's door and climbs on (his Passengerscript is enabled), so the squad boards where the player "
              "can watch it.");
}

void BoardWhenShown::onEnabled() {
    if (auto* walker = getComponent<Passengerscript>()) walker->setEnabled(true);
}
