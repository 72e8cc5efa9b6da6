/*
 * Ends a level on a collision of the vehicle: the tag of the object hit picks the window to show,
 * and the time scale then goes to 0. Nothing here closes the window or starts time again.
 */
#include "ui/CanvasControl.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(CanvasControl) {
    c.summary("A finish and fail detector on the player's vehicle that stores nothing: a collision with an object "
              "tagged \"LevelFail\" opens the level-failed window and stops time; otherwise one tagged \"LevelComp\" "
              "opens the level-complete window and stops time.");
    c.field("Levelfail", &CanvasControl::Levelfail)
        .meaning("The level-failed window.");
    c.field("LevelComplete", &CanvasControl::LevelComplete)
        .meaning("The level-complete window.");
}

void CanvasControl::onCollisionEnter(const eng::CollisionInfo& info) {
    // The tag is read from the object hit itself, not from its root.
    if (info.other->compareTag("LevelFail")) {
        Levelfail->setActive(true);
        world().setTimeScale(0);
    } else if (info.other->compareTag("LevelComp")) {
        LevelComplete->setActive(true);
        world().setTimeScale(0);
    }
}
