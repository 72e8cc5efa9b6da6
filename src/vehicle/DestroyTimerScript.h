// DestroyTimerScript: removes its own object `destroyAfter` scaled seconds after it began
// counting (its first frame), in the frame in which the time lived reaches the lifetime.
// Skid-mark pieces and the copies of sound templates carry one.
#pragma once

#include "platform/core/Component.h"

class DestroyTimerScript : public eng::Component {
    CONVOY_COMPONENT(DestroyTimerScript)
public:
    float destroyAfter = 7;  // lifetime in seconds

private:
    void onFrame() override;

    float timer = 0;  // time lived so far
};
