/*
 * Hides its road pieces when the level starts, shows one on entry to its marker trigger, and names
 * the first piece still hidden to the HUD's target. Registration, hiding, showing and the target
 * all walk one table of member pointers, so a piece's index there ties its field name, its tag and
 * its target together.
 */
#include "missions/smooth_road.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

namespace {
using Member = smooth_road::ObjectRef smooth_road::*;
// The order matters: entry i answers to missions::kRoadTags[i] and is registered as "road" plus i
// + 1.
constexpr std::array<Member, 12> kRoads{&smooth_road::road1,  &smooth_road::road2,  &smooth_road::road3,
                                        &smooth_road::road4,  &smooth_road::road5,  &smooth_road::road6,
                                        &smooth_road::road7,  &smooth_road::road8,  &smooth_road::road9,
                                        &smooth_road::road10, &smooth_road::road11, &smooth_road::road12};
}  // namespace

CONVOY_REGISTER(smooth_road) {
    c.summary("A road of twelve pieces, all hidden at the start; each marker trigger (\"aaa\" ... \"mmm\", but \"hhh\") "
              "shows its piece.");
    for (std::size_t i = 0; i < kRoads.size(); ++i)
        c.field("road" + std::to_string(i + 1), kRoads[i])
            .meaning("Road piece " + std::to_string(i + 1) + ", shown by its marker trigger.");
}

void smooth_road::onStart() {
    for (Member road : kRoads) (this->*road)->setActive(false);
}

void smooth_road::onTriggerEnter(const eng::ContactInfo& info) {
    for (std::size_t i = 0; i < kRoads.size(); ++i)
        if (missions::otherTagged(info, missions::kRoadTags[i])) (this->*kRoads[i])->setActive(true);
}

bool smooth_road::currentTarget(state::LevelTarget& out) const {
    // Stays -1 when no set piece is hidden; with road1 and road2 shown and road3 hidden it becomes
    // 2.
    int unlaid = -1;
    for (std::size_t i = 0; i < kRoads.size() && unlaid < 0; ++i)
        if (const eng::GameObject* road = (this->*kRoads[i]).get(); road && !road->activeSelf()) unlaid = static_cast<int>(i);
    return missions::roadTarget(world(), unlaid, out);
}
