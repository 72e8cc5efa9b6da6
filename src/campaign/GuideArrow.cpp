#include "campaign/GuideArrow.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/LookAtTargetController.h"

CONVOY_REGISTER(GuideArrow) { c.field("arrow", &GuideArrow::arrow); }

void GuideArrow::onFrame() {
    eng::GameObject* zone = world().findWithTag("Cube_Pick");
    if (!zone || zone->isDestroyed()) zone = world().findWithTag("Cube_Drop");
    if (zone && zone->isDestroyed()) zone = nullptr;
    if (auto* look = getComponent<LookAtTargetController>()) look->Target = zone ? &zone->transform() : nullptr;
    if (arrow) arrow->setActive(zone != nullptr);
}
