/*
 * Turns collision and trigger callbacks into one line of text for the game-over window. Both
 * callbacks share told_: the first cause to arrive writes its text and sets the flag, and later
 * contacts change nothing.
 */
#include "campaign/GameOverReason.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(GameOverReason) {
    c.summary("On the player's truck beside Play_Level: it sees what ends the game (a collision with an obstacle "
              "tagged \"GameOver\" or a mine tagged \"Mines\", or reaching the drop-off without the squad) and writes "
              "the reason into the game-over window's text; on an obstacle it leaves a fire where the truck struck.");
    c.field("reason", &GameOverReason::reason)
        .meaning("The Text of the game-over window that tells what happened.");
    c.field("crashEffect", &GameOverReason::crashEffect)
        .meaning("The template of the fire left at an obstacle.");
    c.field("obstacleText", &GameOverReason::obstacleText)
        .meaning("What the window says after a crash into an obstacle.");
    c.field("mineText", &GameOverReason::mineText)
        .meaning("What it says after a mine.");
    c.field("noSquadText", &GameOverReason::noSquadText)
        .meaning("What it says after reaching the camp without the squad.");
}

void GameOverReason::onCollisionEnter(const eng::CollisionInfo& info) {
    // An unset reason stops the whole handler, so the crash effect is not created either.
    if (told_ || !reason) return;
    if (info.other->compareTag("GameOver")) {
        told_ = true;
        reason->text = obstacleText;
        if (crashEffect) {
            // The first contact point puts the fire at the spot that was struck; a collision that
            // reports no contacts falls back to this object's own position.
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
    // Reaching the drop-off with the pick-up gone leaves told_ false, so a later crash can still
    // give its reason.
    if (world().findWithTag("Cube_Pick")) {
        told_ = true;
        reason->text = noSquadText;
    }
}
