/*
 * Handles collision callbacks by testing the two tags in order, so one contact opens at most one
 * window, and time stays stopped until other code sets the scale again.
 */
#include "ui/CanvasControl.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(CanvasControl) {
    c.field("Levelfail", &CanvasControl::Levelfail);
    c.field("LevelComplete", &CanvasControl::LevelComplete);
}

void CanvasControl::onCollisionEnter(const eng::CollisionInfo& info) {
    if (info.other->compareTag("LevelFail")) {
        Levelfail->setActive(true);
        world().setTimeScale(0);
    } else if (info.other->compareTag("LevelComp")) {
        LevelComplete->setActive(true);
        world().setTimeScale(0);
    }
}
