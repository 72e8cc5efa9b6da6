// moveToPlayer: walks its object straight toward a target, at most speed x frame time a frame,
// never past it.
#pragma once

#include "platform/core/Component.h"

class moveToPlayer : public eng::Component {
    CONVOY_COMPONENT(moveToPlayer)
public:
    eng::Ref<eng::Transform> target;
    float speed = 10;  // units per second

private:
    void onFrame() override;
};
