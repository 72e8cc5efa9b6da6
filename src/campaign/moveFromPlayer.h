// moveFromPlayer: walks its object straight toward a target, at most speed x frame time a frame,
// never past it.
#pragma once

#include "platform/core/Component.h"

class moveFromPlayer : public eng::Component {
    CONVOY_COMPONENT(moveFromPlayer)
public:
    eng::Ref<eng::Transform> target;
    float speed = 10;  // units per second

private:
    void onFrame() override;
};
