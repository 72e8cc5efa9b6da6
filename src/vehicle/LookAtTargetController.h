// LookAtTargetController: turns its object to face `Target` after all frame updates —
// smoothly, by the fraction delta × `damping` of the way each frame, or at once, with the
// world's up as up. Without a target (or with the target at the object's own position) it
// keeps its rotation.
#pragma once

#include "platform/core/Component.h"

class LookAtTargetController : public eng::Component {
    CONVOY_COMPONENT(LookAtTargetController)
public:
    eng::Ref<eng::Transform> Target;  // may be empty
    bool smooth = true;
    float damping = 6;

private:
    void onAfterFrame() override;
};
