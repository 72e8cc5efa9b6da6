/*
 * Advances a swinging prop by one swingStep per frame. The position and direction counters live in
 * this component and are passed by reference, so each prop keeps its own place in the swing.
 */
#include "missions/AnimatioScript.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(AnimatioScript) {
    c.summary("A swinging prop: each frame it turns 0.3 degrees about its own z axis, out to 279 steps from its "
              "scene pose, then back and forth between 12 and 279 steps.");
    c.field("a", &AnimatioScript::a)
        .meaning("Where in its swing it is, in steps.");
    c.field("b", &AnimatioScript::b)
        .meaning("Which way it swings: 0 outward, 1 back.");
}

void AnimatioScript::onFrame() { missions::swingStep(transform(), a, b, kTurnPoint); }
