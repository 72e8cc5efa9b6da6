// GuideArrow: the arrow over the truck that shows the way. Each frame it moves `aim` over
// the zone the player drives to next, at the arrow's own height, and its
// LookAtTargetController turns the arrow there, level: the pick-up ("Cube_Pick") while it
// stands, then the drop-off ("Cube_Drop"). It hides its `arrow` (the drawn part) with
// neither in play and inside a zone (nearer than hideWithin), where there is no way to show.
#pragma once

#include "platform/core/Component.h"

class GuideArrow : public eng::Component {
    CONVOY_COMPONENT(GuideArrow)
public:
    eng::Ref<eng::GameObject> arrow;
    eng::Ref<eng::Transform> aim;
    float hideWithin = 8;

private:
    void onFrame() override;
};
