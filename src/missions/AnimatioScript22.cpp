/*
 * Does one swingStep per frame on its own transform and counters, with a turn point of 230. The
 * step that reaches 230 already turns back, so a frame ends at 229 at the furthest.
 */
#include "missions/AnimatioScript22.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(AnimatioScript22) {
    c.summary("A swinging prop: each frame it turns 0.3 degrees about its own z axis, out to 229 steps from its "
              "scene pose, then back and forth between 12 and 229 steps.");
    c.field("a", &AnimatioScript22::a)
        .meaning("Where in its swing it is, in steps.");
    c.field("b", &AnimatioScript22::b)
        .meaning("Which way it swings: 0 outward, 1 back.");
}

void AnimatioScript22::onFrame() { missions::swingStep(transform(), a, b, kTurnPoint); }
