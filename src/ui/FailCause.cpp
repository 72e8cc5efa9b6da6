/*
 * Funnels collisions and trigger entries into one check and, when the player's vehicle is the
 * other side, hands the reason to the level's clock.
 */
#include "ui/FailCause.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/LevelClock.h"

CONVOY_REGISTER(FailCause) {
    c.summary("Marks something that ends a level when the player's vehicle touches it (a collision or its trigger): "
              "it tells the level's LevelClock the reason that the fail window gives.");
    c.field("reason", &FailCause::reason).meaning("What the fail window says happened (\"You fell into the lake.\").");
}

void FailCause::onCollisionEnter(const eng::CollisionInfo& info) { touched(info); }
void FailCause::onTriggerEnter(const eng::ContactInfo& info) { touched(info); }

void FailCause::touched(const eng::ContactInfo& info) {
    const eng::GameObject* root = info.otherRoot();
    // Without a root in the contact, the root is taken from the other side's body; with neither,
    // the contact is ignored.
    if (!root && info.otherBody) root = &info.otherBody->gameObject().root();
    if (!root || root->tag() != "Player") return;
    LevelClock::reportCause(world(), reason);
}
