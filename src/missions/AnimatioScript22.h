// AnimatioScript22: a swinging prop. Each frame it turns 0.3 degrees about its own z axis, out
// to 229 steps from its scene pose, then back and forth between 12 and 229 steps.
#pragma once

#include "platform/core/Component.h"

class AnimatioScript22 : public eng::Component {
    CONVOY_COMPONENT(AnimatioScript22)
public:
    static constexpr int kTurnPoint = 230;

    // Read-only views of the swing state (traces, tests).
    int swingPosition() const { return a; }
    int swingDirection() const { return b; }

private:
    void onFrame() override;

    int a = 0;  // swing position
    int b = 0;  // swing direction: 0 outward, 1 back
};
