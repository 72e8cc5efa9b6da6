#include "campaign/Destroy.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(Destroy) {
    c.summary("Its object vanishes when a body tagged \"Player\" (the truck) enters its trigger.");
}

void Destroy::onTriggerEnter(const eng::ContactInfo& info) {
    // The tag may sit on the collider's own object or on the body that carries it.
    bool tagged = info.other->compareTag("Player") || (info.otherBody && info.otherBody->gameObject().compareTag("Player"));
    if (tagged) world().destroy(gameObject());
}
