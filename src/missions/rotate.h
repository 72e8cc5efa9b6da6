// rotate: a spinning prop; each frame it turns `speed` degrees about its own y axis. The
// step is per frame and ignores the time scale, so it keeps turning while the game is paused.
#pragma once

#include "platform/core/Component.h"

class rotate : public eng::Component {
    CONVOY_COMPONENT(rotate)
public:
    float speed = 10;  // degrees per frame

private:
    void onFrame() override;
};
