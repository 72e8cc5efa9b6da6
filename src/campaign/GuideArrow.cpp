/*
 * Picks the next zone by tag in each frame and derives one show flag from it. That flag drives
 * both the LookAtTargetController on this object, which gets or loses its Target, and the drawn
 * arrow.
 */
#include "campaign/GuideArrow.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/LookAtTargetController.h"

CONVOY_REGISTER(GuideArrow) {
    c.summary("The arrow over the truck that shows the way: each frame it moves its aim over the zone the player "
              "drives to next (the pick-up, then the drop-off) so that the arrow's LookAtTargetController turns "
              "there, and hides the arrow inside a zone or with none in play.");
    c.field("arrow", &GuideArrow::arrow)
        .meaning("The drawn part of the arrow, hidden when there is no way to show.");
    c.field("aim", &GuideArrow::aim)
        .meaning("The point the arrow looks at, moved over the next zone.");
    c.field("hideWithin", &GuideArrow::hideWithin)
        .meaning("Distance in metres from a zone within which the arrow hides.");
}

void GuideArrow::onFrame() {
    eng::GameObject* zone = world().findWithTag("Cube_Pick");
    // A pick-up already marked as destroyed counts as gone, so the arrow can turn to the drop-off
    // in the same frame.
    if (!zone || zone->isDestroyed()) zone = world().findWithTag("Cube_Drop");
    if (zone && zone->isDestroyed()) zone = nullptr;
    bool show = zone != nullptr && aim;
    if (show) {
        eng::Vec3 here = transform().position(), there = zone->transform().position();
        aim->setPosition(eng::Vec3(there.x, here.y, there.z));
        // Height is left out of the distance: a zone 6 m off in x and 8 m in z is 10 m away, so
        // the arrow shows with hideWithin at 8.
        show = glm::length(eng::Vec2(there.x - here.x, there.z - here.z)) > hideWithin;
    }
    if (auto* look = getComponent<LookAtTargetController>()) look->Target = show ? aim.get() : nullptr;
    if (arrow) arrow->setActive(show);
}
