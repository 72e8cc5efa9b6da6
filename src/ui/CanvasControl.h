// CanvasControl: a finish and fail detector on the player's vehicle that stores nothing. A
// collision with an object tagged "LevelFail" opens the level-failed window and stops time;
// failing that, one tagged "LevelComp" opens the level-complete window and stops time.
#pragma once

#include "platform/core/Component.h"

class CanvasControl : public eng::Component {
    CONVOY_COMPONENT(CanvasControl)
public:
    eng::Ref<eng::GameObject> Levelfail;      // level-failed window
    eng::Ref<eng::GameObject> LevelComplete;  // level-complete window

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
