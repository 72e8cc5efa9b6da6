/*
 * Has missions::swingStep work on the swing state in a and b once a frame, with kTurnPoint as the
 * limit.
 */
#include "missions/AnimatioScript22.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(AnimatioScript22) {
    c.field("a", &AnimatioScript22::a);
    c.field("b", &AnimatioScript22::b);
}

void AnimatioScript22::onFrame() { missions::swingStep(transform(), a, b, kTurnPoint); }
