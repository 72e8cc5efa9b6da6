// Rotate: a spinning prop turning the other way; each frame it turns -`speed` degrees about
// its own y axis, whatever the time scale.
#pragma once

#include "platform/core/Component.h"

class Rotate : public eng::Component {
    CONVOY_COMPONENT(Rotate)
public:
    float speed = 5;  // degrees per frame

private:
    void onFrame() override;
};
