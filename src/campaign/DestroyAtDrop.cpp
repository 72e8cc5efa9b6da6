#include "campaign/DestroyAtDrop.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(DestroyAtDrop) {
    c.summary("Its object vanishes when the camp's trigger (tag \"Camp\") enters its trigger.");
}

void DestroyAtDrop::onTriggerEnter(const eng::ContactInfo& info) {
    // The tag may sit on the collider's own object or on the body that carries it.
    bool tagged = info.other->compareTag("Camp") || (info.otherBody && info.otherBody->gameObject().compareTag("Camp"));
    if (tagged) world().destroy(gameObject());
}
