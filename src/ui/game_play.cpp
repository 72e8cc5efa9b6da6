/*
 * Freezes the world and logs a line when its object hits something tagged as the finish.
 */
#include "ui/game_play.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(game_play) {}

void game_play::onCollisionEnter(const eng::CollisionInfo& info) {
    if (!info.other->compareTag("Finish")) return;
    eng::Log::info("level complete");
    world().setTimeScale(0);
}
