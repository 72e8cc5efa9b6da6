// AICarDetector: four side flags of a computer-driven car that nothing else reads. Each frame
// a set `thisRight` clears `thisLeft`.
#pragma once

#include "platform/core/Component.h"

class AICarDetector : public eng::Component {
    CONVOY_COMPONENT(AICarDetector)
public:
    bool thisRight = false;
    bool thisLeft = false;
    bool turnLeft = false;
    bool turnRight = false;

private:
    void onFrame() override;
};
