/*
 * Shows road pieces as tagged markers are touched and tells the HUD which piece comes next. The
 * pieces' own active flags are the only record of progress: onStart clears them, onTriggerEnter
 * sets them and currentTarget reads them. The stone runs beside this, shown by a delayed routine
 * and hidden with the last piece.
 */
#include "missions/road_contruction.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

namespace {
using Member = road_contruction::ObjectRef road_contruction::*;
// Index i goes with tag i in missions::kRoadTags and with the field name "road" plus i + 1, so a
// change of order here moves pieces to other markers.
constexpr std::array<Member, 9> kRoads{&road_contruction::road1, &road_contruction::road2, &road_contruction::road3,
                                       &road_contruction::road4, &road_contruction::road5, &road_contruction::road6,
                                       &road_contruction::road7, &road_contruction::road8, &road_contruction::road9};
}  // namespace

CONVOY_REGISTER(road_contruction) {
    c.summary("A road laid piece by piece: its nine pieces, the particle effect and the stone start hidden; a "
              "marker trigger (\"aaa\" ... \"jjj\", told apart by tag) shows its piece and the effect; \"hhh\" shows the "
              "stone 3 seconds later and \"jjj\" hides it.");
    c.field("stone", &road_contruction::stone)
        .meaning("The stone of the task.");
    for (std::size_t i = 0; i < kRoads.size(); ++i)
        c.field("road" + std::to_string(i + 1), kRoads[i])
            .meaning("Road piece " + std::to_string(i + 1) + ", shown by its marker trigger.");
    c.field("particle", &road_contruction::particle)
        .meaning("The effect shown with each piece.");
    c.routine("load", &road_contruction::load);
}

void road_contruction::onStart() {
    stone->setActive(false);
    for (Member road : kRoads) (this->*road)->setActive(false);
    particle->setActive(false);
}

void road_contruction::onTriggerEnter(const eng::ContactInfo& info) {
    // "hhh" marks no piece: it starts a stone routine (one per contact).
    if (missions::otherTagged(info, "hhh")) startRoutine(load());
    // A marker shows its piece, then the effect.
    for (std::size_t i = 0; i < kRoads.size(); ++i) {
        // The contact is tested against each tag in turn; one that matches none, as with "hhh",
        // leaves the pieces and the effect alone.
        if (!missions::otherTagged(info, missions::kRoadTags[i])) continue;
        (this->*kRoads[i])->setActive(true);
        if (i == 8) stone->setActive(false);  // "jjj", the last piece, clears the stone away
        // The effect is only switched on here, so from the second piece on this changes nothing
        // unless other code has switched it off.
        particle->setActive(true);
    }
}

eng::Routine road_contruction::load() {
    // The wait holds up only this routine; markers touched meanwhile still show their pieces.
    co_await eng::seconds(3);
    stone->setActive(true);
}

bool road_contruction::currentTarget(state::LevelTarget& out) const {
    // Stays -1 when no hidden piece is found. The loop stops at the first one in road order,
    // whatever order the markers were touched in: with road1 and road3 shown and road2 hidden it
    // gives 1. Pieces the scene left unset are skipped.
    int unlaid = -1;
    for (std::size_t i = 0; i < kRoads.size() && unlaid < 0; ++i)
        if (const eng::GameObject* road = (this->*kRoads[i]).get(); road && !road->activeSelf()) unlaid = static_cast<int>(i);
    return missions::roadTarget(world(), unlaid, out);
}
