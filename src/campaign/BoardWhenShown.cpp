/*
 * Turns on the Passengerscript of its own object when enabled; without one it does nothing.
 */
#include "campaign/BoardWhenShown.h"

#include "campaign/Passengerscript.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(BoardWhenShown) {}

void BoardWhenShown::onEnabled() {
    if (auto* walker = getComponent<Passengerscript>()) walker->setEnabled(true);
}
