// LevelRoute: the drive of one level: the waypoints (world positions on the road) from the
// vehicle's start to the level's end, in driving order. The autopilot follows them; the level
// logic never reads them.
//
// In the campaign it sits on each level group (start, pick-up point, drop-off point). Other
// builds put one on the level's root object and may mark stops: at waypoint stopAt[i] the
// vehicle comes to a halt and waits until waitFor[i] is active (a goal that a full parking
// bar shows, the animals loaded after the pick-up) before it drives on; an empty waitFor[i],
// or a stop past the end of waitFor, waits for good (the level ends there).
#pragma once

#include <vector>

#include "platform/core/Component.h"

class LevelRoute : public eng::Component {
    CONVOY_COMPONENT(LevelRoute)
public:
    std::vector<eng::Vec3> waypoints;
    // Speed to keep on the straights (m/s); lower before sharp bends.
    float cruiseSpeed = 12;
    // Waypoint indices at which the vehicle stops, in driving order, and what each waits for.
    std::vector<int> stopAt;
    std::vector<eng::Ref<eng::GameObject>> waitFor;
};
