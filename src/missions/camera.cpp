/*
 * Reapplies one camera choice every frame, switching cam1 off before cam2 on.
 */
#include "missions/camera.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(camera) {
    c.field("cam1", &camera::cam1);
    c.field("cam2", &camera::cam2);
}

void camera::onFrame() {
    cam1->setActive(false);
    cam2->setActive(true);
}
