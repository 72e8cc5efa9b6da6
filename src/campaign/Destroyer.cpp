/*
 * Remembers the first sighting and schedules the object's removal whenever view is lost after
 * that.
 */
#include "campaign/Destroyer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(Destroyer) {}

void Destroyer::onVisible() { isObjDestoy = true; }

void Destroyer::onInvisible() {
    if (isObjDestoy) world().destroy(gameObject(), kDelay);
}
