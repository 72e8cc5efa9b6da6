// GameOverReason: on the player's truck beside Play_Level. It sees what ends the game (a
// collision with an obstacle tagged "GameOver" or a mine tagged "Mines", or reaching the
// drop-off before the squad was picked up) and writes the reason into the game-over window's
// text, so the window says what happened. On an obstacle it also leaves `crashEffect` (a
// template) burning where the truck struck it.
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/Text.h"

class GameOverReason : public eng::Component {
    CONVOY_COMPONENT(GameOverReason)
public:
    eng::Ref<eng::Text> reason;
    eng::Ref<eng::GameObject> crashEffect;
    std::string obstacleText = "Your truck crashed into a barricade.";
    std::string mineText = "Your truck drove onto a mine.";
    std::string noSquadText = "You reached the camp without the squad.";

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
    void onTriggerEnter(const eng::ContactInfo& info) override;

    bool told_ = false;  // the first cause is the one the window gives
};
