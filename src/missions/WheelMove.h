// WheelMove: a turning prop wheel; each frame it turns 15 degrees about its own x axis,
// whatever the time scale.
#pragma once

#include "platform/core/Component.h"

class WheelMove : public eng::Component {
    CONVOY_COMPONENT(WheelMove)
public:
    static constexpr float kStep = 15;  // degrees per frame

private:
    void onFrame() override;
};
