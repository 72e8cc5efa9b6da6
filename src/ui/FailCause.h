// FailCause: on something that ends a level when the player's vehicle (tagged "Player") runs
// into it or into its trigger (a rock, a barrier, the water): it tells the level's LevelClock
// why, so the fail window that follows gives `reason`.
#pragma once

#include <string>

#include "platform/core/Component.h"

class FailCause : public eng::Component {
    CONVOY_COMPONENT(FailCause)
public:
    std::string reason = "You crashed.";

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    void touched(const eng::ContactInfo& info);
};
