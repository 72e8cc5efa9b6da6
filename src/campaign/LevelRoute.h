// LevelRoute: the drive of one campaign level, on its level group: the waypoints (world
// positions on the road) from the truck's start through the pick-up point to the drop-off
// point, in driving order. The autopilot follows them; the level logic never reads them.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class LevelRoute : public eng::Component {
    CONVOY_COMPONENT(LevelRoute)
public:
    std::vector<eng::Vec3> waypoints;
    // Speed to keep on the straights (m/s); lower before sharp bends.
    float cruiseSpeed = 12;
};
