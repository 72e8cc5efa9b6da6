/*
 * Two visibility callbacks share one flag: the first sighting sets it for good, and a later loss
 * of view schedules the object's delayed destruction.
 */
#include "campaign/Destroyer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(Destroyer) {
    c.summary("Cleans up an object that has left the view: once a camera has seen it, it is destroyed 6 seconds "
              "after it becomes invisible to every camera, even if it comes back meanwhile. An object never seen "
              "stays.");
}

void Destroyer::onVisible() { isObjDestoy = true; }

void Destroyer::onInvisible() {
    if (isObjDestoy) world().destroy(gameObject(), kDelay);
}
