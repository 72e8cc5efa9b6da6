/*
 * Watches the same contacts as Play_Level and only fills in the text; stopping the game and
 * opening the window happen there. Collisions and trigger entries share one latch, so whichever
 * cause comes first keeps its wording.
 */
#include "campaign/GameOverReason.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(GameOverReason) {
    c.field("reason", &GameOverReason::reason);
    c.field("crashEffect", &GameOverReason::crashEffect);
    c.field("obstacleText", &GameOverReason::obstacleText);
    c.field("mineText", &GameOverReason::mineText);
    c.field("noSquadText", &GameOverReason::noSquadText);
}

void GameOverReason::onCollisionEnter(const eng::CollisionInfo& info) {
    // With no text bound nothing is latched and no effect is spawned.
    if (told_ || !reason) return;
    if (info.other->compareTag("GameOver")) {
        told_ = true;
        reason->text = obstacleText;
        if (crashEffect) {
            // A collision may arrive without contact points; the truck's own position then stands
            // in for the point of impact.
            eng::Vec3 at = info.contacts.empty() ? transform().position() : info.contacts.front().point;
            world().instantiate(*crashEffect, at, transform().rotation());
        }
    } else if (info.other->compareTag("Mines")) {
        told_ = true;
        reason->text = mineText;
    }
}

void GameOverReason::onTriggerEnter(const eng::ContactInfo& info) {
    // The pick-up trigger goes when the squad has boarded: while it is still there, the
    // drop-off fails the task.
    if (told_ || !reason || info.other->name() != "Cube_Drop") return;
    // Play_Level destroys this object at the end of boarding, so its presence means the squad is
    // not aboard yet.
    if (world().findWithTag("Cube_Pick")) {
        told_ = true;
        reason->text = noSquadText;
    }
}
