/*
 * Picks the current destination afresh each frame from the zones present in the world, so no
 * mission state has to be passed in.
 */
#include "campaign/GuideArrow.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/LookAtTargetController.h"

CONVOY_REGISTER(GuideArrow) {
    c.field("arrow", &GuideArrow::arrow);
    c.field("aim", &GuideArrow::aim);
    c.field("hideWithin", &GuideArrow::hideWithin);
}

void GuideArrow::onFrame() {
    eng::GameObject* zone = world().findWithTag("Cube_Pick");
    // A zone already marked destroyed can still be found, so it counts as gone.
    if (!zone || zone->isDestroyed()) zone = world().findWithTag("Cube_Drop");
    if (zone && zone->isDestroyed()) zone = nullptr;
    bool show = zone != nullptr && aim;
    if (show) {
        eng::Vec3 here = transform().position(), there = zone->transform().position();
        aim->setPosition(eng::Vec3(there.x, here.y, there.z));
        // Height is left out: offsets of 6 and 8 give 10, beyond the default 8, so the arrow
        // shows.
        show = glm::length(eng::Vec2(there.x - here.x, there.z - here.z)) > hideWithin;
    }
    if (auto* look = getComponent<LookAtTargetController>()) look->Target = show ? aim.get() : nullptr;
    if (arrow) arrow->setActive(show);
}
