// game_play: a detector on the player's vehicle that only reports. A collision with an object
// tagged "Finish" (the finish line) logs "level complete" and stops time; it opens no window and stores
// nothing (the vehicle's comp_fail does that on the same contact).
#pragma once

#include "platform/core/Component.h"

class game_play : public eng::Component {
    CONVOY_COMPONENT(game_play)

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
