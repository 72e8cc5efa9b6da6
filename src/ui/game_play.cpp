/*
 * Writes a log line and stops time when the vehicle hits the finish; a contact with an object of
 * another tag returns early and changes nothing.
 */
#include "ui/game_play.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(game_play) {
    c.summary("A detector on the player's vehicle that only reports: a collision with an object tagged \"Finish\" "
              "logs \"level complete\" and stops time; it opens no window and stores nothing.");
}

void game_play::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!info.other->compareTag("Finish")) return;
    eng::Log::info("level complete");
    world().setTimeScale(0);
}
