/*
 * Writes the active state of both camera objects anew each frame, so another script's switch lasts
 * only until this component's next frame.
 */
#include "missions/camera.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(camera) {
    c.summary("Forces a camera choice: every frame it hides cam1 and shows cam2, so cam2 wins while it is enabled.");
    c.field("cam1", &camera::cam1)
        .meaning("The camera object it hides.");
    c.field("cam2", &camera::cam2)
        .meaning("The camera object it shows.");
}

void camera::onFrame() {
    cam1->setActive(false);
    cam2->setActive(true);
}
