#include "campaign/Explosve_Mines.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(Explosve_Mines) {
    c.summary("A mine: whatever collides with it removes it, and when that is the truck (an object named \"truck\"), "
              "a copy of the explosion effect is left where the mine was.");
    c.field("explosion", &Explosve_Mines::explosion)
        .meaning("The template of the explosion effect.");
}

void Explosve_Mines::onCollisionEnter(const eng::CollisionInfo& info) {
    // The name may sit on the collider's own object or on the body that carries it.
    bool truck = info.other->name() == "truck" || (info.otherBody && info.otherBody->gameObject().name() == "truck");
    if (truck) world().instantiate(*explosion, transform().position(), transform().rotation());
    world().destroy(gameObject());
}
