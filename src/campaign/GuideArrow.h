// GuideArrow: the arrow over the truck that shows the way. Each frame it points its
// LookAtTargetController at the zone the player drives to next: the pick-up ("Cube_Pick")
// while it stands, then the drop-off ("Cube_Drop"). With neither in play it hides its
// `arrow` (the drawn part).
#pragma once

#include "platform/core/Component.h"

class GuideArrow : public eng::Component {
    CONVOY_COMPONENT(GuideArrow)
public:
    eng::Ref<eng::GameObject> arrow;

private:
    void onFrame() override;
};
