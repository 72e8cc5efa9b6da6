/*
 * Hands its two registered fields and kTurnPoint to missions::swingStep every frame, along with
 * its transform.
 */
#include "missions/AnimatioScript.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(AnimatioScript) {
    c.field("a", &AnimatioScript::a);
    c.field("b", &AnimatioScript::b);
}

void AnimatioScript::onFrame() { missions::swingStep(transform(), a, b, kTurnPoint); }
