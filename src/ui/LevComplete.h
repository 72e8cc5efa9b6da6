// LevComplete: the finish detector on the player's vehicle in a rescue level. A collision with
// the object tagged "levelend" stops time, logs "level Complete" and opens the complete
// window. It stores nothing; the complete window's own progress component does.
#pragma once

#include "platform/core/Component.h"

class LevComplete : public eng::Component {
    CONVOY_COMPONENT(LevComplete)
public:
    eng::Ref<eng::GameObject> levelComplete;  // level-complete window

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
